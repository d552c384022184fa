#ifndef STOREMATCH_H
#define STOREMATCH_H

// Whether what a processor holds (its 213-byte parameter image, its 30-byte
// system block, its equaliser bypasses by channel) agrees with the panel's
// store, parameter by parameter.

#include <QByteArray>
#include <QStringList>

namespace StoreMatch {

// One line for each parameter that differs: where, the processor's bytes and
// what the store holds. Empty when all agree.
//
// A gain or Q agrees when the stored value gives the processor's byte as the
// panel writes it, or is what the panel reads from that byte: every byte a
// control can hold is written back as it was read (11.6 - 12 dB is stored as
// -0.4000000059 and sent as 116), but one no control can hold is read as it
// is and written as the nearest a control holds (a Q byte of 2 is read as
// 0.2 and written as 3).
QStringList differences(const QByteArray &image, const QByteArray &systemBlock, const QByteArray &bypass);

} // namespace StoreMatch

#endif // STOREMATCH_H
