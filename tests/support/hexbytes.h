#ifndef HEXBYTES_H
#define HEXBYTES_H

#include <QByteArray>

// Bytes written as hex digits, in either case; blanks between groups are only
// for reading: hex("a57138323634 02 0100").
QByteArray hex(const char *text);

#endif // HEXBYTES_H
