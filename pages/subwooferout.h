#ifndef SUBWOOFEROUT_H
#define SUBWOOFEROUT_H

#include "data/protocol.h"

#include <QByteArray>
#include <QWidget>

class HSlider;
class MyLineEdit;
class QSignalMapper;
class Ui_SubwooferOut;

// Parameter page of the subwoofer output: high-pass and low-pass filter
// (sliders and boxes in hertz, mirrored by the two markers of the channel's
// chart, the high-pass kept at or below the low-pass), the level and the
// phase switch. The microphone-level row is built but stays hidden. Every user
// change is stored and sent at once as one command.
class SubwooferOut : public QWidget
{
    Q_OBJECT

public:
    explicit SubwooferOut(QWidget *parent = nullptr);
    ~SubwooferOut() override;

    // Shows the stored values; sends nothing.
    void refresh();
    void retranslate();

    // Rows 0 high-pass, 1 low-pass, 2 level, 3 microphone level; null otherwise.
    MyLineEdit *getLineEdit(int index) const;
    HSlider *getSlider(int index) const;

    // A drag of the chart's marker of side 0 (high-pass) or 1 (low-pass) to
    // hz: stored, shown and sent as one command.
    void filterDragged(int side, int hz);

    // Set while a filter slider follows a marker drag, which filterDragged
    // stores and sends itself.
    bool chartUpdating;

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);

public slots:
    void Edit_slot(int num);
    void Slider_slot(int num);
    void OnOffCheckedChanged_slot(bool checked);

private:
    void filterSliderMoved(int side);
    void filterBoxCommitted(int side);
    void levelBoxCommitted(int row);
    void showFilter(int side);
    void moveMarker(int side);
    void send(CommandAddress command, int value);

    Ui_SubwooferOut *ui;
    QSignalMapper *sliderMapper;
    QSignalMapper *boxMapper;
    bool editing;
    bool refreshing;
};

#endif // SUBWOOFEROUT_H
