#ifndef HEXBYTES_H
#define HEXBYTES_H

#include <QByteArray>

// Bytes written as hex digits, in either case; blanks between groups are only
// for reading: hex("a57138323634 02 0100").
QByteArray hex(const char *text);

// A request frame: the header A5 71 38 32 36 34, then these bytes (the length
// byte, the payload and its sum) as hex digits: requestFrame("0406023038").
QByteArray requestFrame(const char *afterHeader);

#endif // HEXBYTES_H
