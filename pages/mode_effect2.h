#ifndef MODE_EFFECT2_H
#define MODE_EFFECT2_H

// Sub-page of the effect page for "Echo + Rev" (effect mode 4): ten settings, one slider
// and value label each, kept in echoRevParams. A slider change is stored and sent
// at once unless the sub-page is refreshing.

#include "pages/echosettingrows.h"

#include <QWidget>

class HSlider;
class QLabel;
class QSignalMapper;

namespace Ui {
class mode_effect2;
}

class mode_effect2 : public QWidget
{
    Q_OBJECT

public:
    explicit mode_effect2(QWidget *parent = nullptr);
    ~mode_effect2() override;

    void refresh();
    HSlider *getSlider(int index) const;
    QLabel *getValueLabel(int index) const;
    void lockSliders();
    static int delayToMs(int index);

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);

private slots:
    void Slider_slot(int num);

private:
    Ui::mode_effect2 *ui;
    QSignalMapper *mapper;
    EchoSettingRows rows;
    bool refreshing;
};

#endif // MODE_EFFECT2_H
