#ifndef MICROPHONE_H
#define MICROPHONE_H

#include "data/protocol.h"

#include <QByteArray>
#include <QWidget>

class HSlider;
class MyLineEdit;
class QPushButton;
class QSignalMapper;
class Ui_Microphone;

// Parameter page of the microphone channel: the low cut (slider and box in
// hertz, mirrored by the high-pass marker of the channel's chart) and the four
// feedback-suppression buttons. The H-curve row is built but stays hidden.
// Every user change is stored and sent at once as one command.
class Microphone : public QWidget
{
    Q_OBJECT

public:
    explicit Microphone(QWidget *parent = nullptr);
    ~Microphone() override;

    // Shows the stored values; sends nothing.
    void refresh();
    void retranslate();

    // Row 0 H-curve, row 1 low cut; null for any other row.
    MyLineEdit *getLineEdit(int index) const;
    HSlider *getSlider(int index) const;
    // Feedback button 0..3; null otherwise.
    QPushButton *getInputButton(int index) const;

    // A drag of the chart's high-pass marker to hz: stored, shown and sent as
    // one command.
    void lowCutDragged(int hz);

    // Set while the low-cut slider follows a marker drag, which lowCutDragged
    // stores and sends itself.
    bool chartUpdating;

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);

public slots:
    void button_input_slot(int num);
    void Edit_slot(int num);
    void Slider_slot(int num);

private:
    void showLowCut();
    void moveMarker();
    void markButton(int num);
    void send(CommandAddress command, int value);

    Ui_Microphone *ui;
    QSignalMapper *buttonMapper;
    QSignalMapper *sliderMapper;
    QSignalMapper *boxMapper;
    bool editing;
    bool refreshing;
};

#endif // MICROPHONE_H
