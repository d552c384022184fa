/*
 * Compares what the main window's widgets show with the processor's image and system block,
 * finding each widget by object name and turning every mismatch into a readable line. Values are
 * compared as text formatted the same way on both sides, so a byte beyond the end of the memory
 * (-1) shows as a mismatch too. A missing widget becomes a line of its own or a placeholder text,
 * so the other values are still compared.
 */
#include "support/shownmatch.h"

#include "app/maincontrol.h"
#include "data/alldata.h"
#include "equaliser/mainform.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

namespace {

// Where the processor keeps what the windows show, written out from its own
// layout: the first band gain of each channel in the image (music,
// microphone, effect, centre, subwoofer), the centre levels, the effect mode;
// the volumes and the current mode in the system block.
constexpr int gainOffsets[5] = {0, 88, 130, 57, 71};
constexpr int centreMusicOffset = 54;
constexpr int centreMicOffset = 55;
constexpr int effectModeOffset = 170;
constexpr int volumeOffsets[3] = {0, 3, 6};
constexpr int currentModeOffset = 9;

// Offsets here are constants of at least 0, so only the upper end needs checking.
int byteAt(const QByteArray &bytes, int offset)
{
    return offset < bytes.size() ? static_cast<unsigned char>(bytes.at(offset)) : -1;
}

// A gain byte as the band table writes it: 0..240 is -12..+12 dB.
QString gainText(int byte)
{
    // Byte 120 gives "0.0dB", byte 135 gives "1.5dB"; a missing byte (-1) gives "-12.1dB", which
    // no box shows.
    return QString::number(byte / 10.0 - 12.0, 'f', 1) + QStringLiteral("dB");
}

void compare(QStringList &found, const QString &what, const QString &shown, const QString &held)
{
    // Only unequal pairs are reported, so an empty list means every compared value agreed.
    if (shown != held)
        found.append(QStringLiteral("%1: shows %2, the processor holds %3").arg(what, shown, held));
}

} // namespace

namespace ShownMatch {

QStringList differences(const QWidget *window, const QByteArray &image, const QByteArray &systemBlock)
{
    QStringList found;
    // A missing strip is reported and skipped, so the other channels are still compared.
    for (int channel = 0; channel < 5; ++channel) {
        const auto *strip = window->findChild<MainForm *>(QStringLiteral("widget_%1").arg(channel));
        if (!strip) {
            found.append(QStringLiteral("no strip %1").arg(channel));
            continue;
        }
        // Band n sits at the channel's first gain offset plus n-1: channel 1 band 3 reads image
        // byte 88 + 2 = 90.
        for (int band = 0; band < channelRecords[channel].bandCount; ++band) {
            const auto *box = strip->findChild<QLineEdit *>(QStringLiteral("lineEdit_Gain_%1").arg(band + 1));
            const QString what = QStringLiteral("channel %1 band %2 gain").arg(channel).arg(band + 1);
            compare(found, what, box ? box->text() : QStringLiteral("(no box)"),
                    gainText(byteAt(image, gainOffsets[channel] + band)));
        }
    }

    // The centre levels and effect mode are only checked when their strips exist; a missing strip
    // was already reported in the loop above.
    if (const auto *centre = window->findChild<MainForm *>(QStringLiteral("widget_3"))) {
        const int offsets[2] = {centreMusicOffset, centreMicOffset};
        for (int row = 1; row <= 2; ++row) {
            const auto *slider = centre->findChild<QSlider *>(QStringLiteral("horizontalSlider_%1").arg(row));
            compare(found, QStringLiteral("centre level %1").arg(row),
                    slider ? QString::number(slider->value()) : QStringLiteral("(no slider)"),
                    QString::number(byteAt(image, offsets[row - 1])));
        }
    }
    if (const auto *effect = window->findChild<MainForm *>(QStringLiteral("widget_2"))) {
        const int mode = byteAt(image, effectModeOffset);
        // Only modes 0 and 4 have a button here; any other mode, or a missing button, adds no
        // line. Chosen means the button's style sheet equals selectedButtonStyle.
        const char *name = mode == 0 ? "pushButton_Echo_Echo" : mode == 4 ? "pushButton_Echo_Rev" : nullptr;
        const auto *button = name ? effect->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
        if (button && button->styleSheet() != selectedButtonStyle)
            found.append(QStringLiteral("effect mode %1 is not shown as chosen").arg(mode));
    }

    const auto *control = window->findChild<MainControl *>(QStringLiteral("widget_MainControl"));
    if (!control) {
        found.append(QStringLiteral("no control strip"));
        return found;
    }
    // Each volume byte is compared twice, with the slider's value and with the box's text.
    for (int channel = 0; channel < 3; ++channel) {
        const QString held = QString::number(byteAt(systemBlock, volumeOffsets[channel]));
        compare(found, QStringLiteral("volume %1 slider").arg(channel),
                QString::number(control->volumeSlider(channel)->value()), held);
        compare(found, QStringLiteral("volume %1 box").arg(channel), control->volumeEdit(channel)->text(), held);
    }
    const int mode = byteAt(systemBlock, currentModeOffset);
    // Buttons 1 to 8 are compared with the mode byte: with mode 3, button 3 must be highlighted
    // and no other; with a mode outside 1..8, every highlighted button is a difference.
    for (int button = 1; button <= 8; ++button) {
        const bool selected = control->modeButton(button)->styleSheet() == selectedButtonStyle;
        if (selected != (button == mode))
            found.append(QStringLiteral("preset mode %1 is %2shown as recalled; the processor holds mode %3")
                             .arg(button)
                             .arg(selected ? QString() : QStringLiteral("not "))
                             .arg(mode));
    }
    return found;
}

} // namespace ShownMatch
