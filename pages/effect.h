#ifndef EFFECT_H
#define EFFECT_H

// Parameter page of the effect channel: the reverb and echo filters on the
// left, the effect mode and the sub-page of the current mode on the right.

#include <QWidget>

class HSlider;
class MyLineEdit;
class QSignalMapper;
class QStackedLayout;
class mode_effect1;
class mode_effect2;

namespace Ui {
class Effect;
}

class Effect : public QWidget
{
    Q_OBJECT

public:
    explicit Effect(QWidget *parent = nullptr);
    ~Effect() override;

    void refresh();
    void retranslate();
    MyLineEdit *getLineEdit(int index) const;
    HSlider *getSlider(int index) const;

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);

private slots:
    void button_mode_slot(int num);
    void Edit_slot(int num);
    void Slider_slot(int num);

private:
    void sendFilter(int num);
    bool applyHighPass(int num);
    bool applyLowPass(int num);
    void showMode(int mode);

    Ui::Effect *ui;
    QStackedLayout *stack;
    mode_effect1 *echoEchoPage;
    mode_effect2 *echoRevPage;
    QSignalMapper *modeMapper;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    bool editing;
    bool refreshing;
};

#endif // EFFECT_H
