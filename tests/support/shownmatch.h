#ifndef SHOWNMATCH_H
#define SHOWNMATCH_H

// Whether the panel's windows show what a processor holds: the values a user
// reads first after the panel read the processor.

#include <QByteArray>
#include <QStringList>

class QWidget;

namespace ShownMatch {

// One line for each value the main window shows other than the processor's
// memory (its 213-byte parameter image and its 30-byte system block): every
// band gain of the five band tables, the three master volumes (slider and
// box), the highlighted preset mode, the centre output's music and microphone
// levels and the chosen effect mode. Empty when all agree.
QStringList differences(const QWidget *window, const QByteArray &image, const QByteArray &systemBlock);

} // namespace ShownMatch

#endif // SHOWNMATCH_H
