#ifndef ECHOSETTINGROWS_H
#define ECHOSETTINGROWS_H

// The rows of an echo or reverb sub-page: slider n edits entry n of the
// mode's settings array and shows its value in label n, and each change is
// sent as parameter first + n of the effect group. Both sub-pages keep their
// table here, so the two behave alike by construction.

#include "data/protocol.h"

#include <QString>
#include <QVector>

class HSlider;
class QLabel;
class QSignalMapper;
class QWidget;
struct CommandPair;

class EchoSettingRows
{
public:
    // How a row's value label reads its slider value.
    enum Text {
        Plain,          // the value
        DelayTable,     // the echo delay table, "ms"
        TripleMs,       // 3 x value, "ms"
        Tenths,         // value / 10, "s"
        Ms              // the value, "ms"
    };

    EchoSettingRows(int *settings, CommandAddress first, QVector<Text> texts);

    // Takes the built sub-page's horizontalSlider_n and label_n, n = 1..rows,
    // maps each slider's valueChanged(int) under its row index to the page's
    // Slider_slot(int), hands the page's CommunicationWrite to the link and
    // gives the scroll bars of the page's scroll area the area's style sheet.
    // Returns the mapper, a child of the page.
    QSignalMapper *attach(QWidget *page);

    int count() const { return texts.size(); }
    HSlider *slider(int index) const;
    QLabel *valueLabel(int index) const;

    // Stores slider num's value and rewrites its label; returns the command
    // that sends it.
    CommandPair apply(int num) const;
    // Sets every slider to its stored value, row by row.
    void showStored() const;
    void lock() const;

    static int delayToMs(int index);
    static QString valueText(Text text, int value);

private:
    QVector<HSlider *> sliders;
    QVector<QLabel *> labels;
    int *settings;
    CommandAddress first;
    QVector<Text> texts;
};

#endif // ECHOSETTINGROWS_H
