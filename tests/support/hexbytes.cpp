/*
 * Thin wrappers over QByteArray::fromHex for writing test bytes compactly.
 */
#include "hexbytes.h"

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

QByteArray requestFrame(const char *afterHeader) { return hex("a57138323634") + hex(afterHeader); }
