#include "hexbytes.h"

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }
