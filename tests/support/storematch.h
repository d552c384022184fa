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
// panel sends it, or is what the panel reads from that byte: a value read
// from the processor does not always give its own byte back (11.6 - 12 dB is
// stored as -0.4000000059 and sent as 115, not 116).
QStringList differences(const QByteArray &image, const QByteArray &systemBlock, const QByteArray &bypass);

} // namespace StoreMatch

#endif // STOREMATCH_H
