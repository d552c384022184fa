#ifndef CENTREOUT_H
#define CENTREOUT_H

// Parameter page of the centre output: the music and microphone levels mixed
// into it and whether the effect is fed into it.

#include <QWidget>

class HSlider;
class MyLineEdit;
class QSignalMapper;

namespace Ui {
class CentreOut;
}

class CentreOut : public QWidget
{
    Q_OBJECT

public:
    explicit CentreOut(QWidget *parent = nullptr);
    ~CentreOut() override;

    void refresh();
    void retranslate();
    MyLineEdit *getLineEdit(int index) const;
    HSlider *getSlider(int index) const;

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);

private slots:
    void Edit_slot(int num);
    void Slider_slot(int num);
    void OnOffCheckedChanged_slot(bool checked);

private:
    void sendLevel(int num);

    Ui::CentreOut *ui;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    bool editing;
    bool refreshing;
};

#endif // CENTREOUT_H
