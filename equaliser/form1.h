#ifndef FORM1_H
#define FORM1_H

#include "data/eqchanneldata.h"
#include "data/mapconnector.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

class Chartview;
class QSignalMapper;
class MyLineEdit;
class Ui_Form1;

// The equaliser band table of one channel: 31 columns of band number,
// frequency, Q and gain fields and a gain slider. Every edit is limited, shown
// on the channel's chart, stored in the channel record and sent as one band
// command.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(int channel, QWidget *parent = nullptr);
    ~Form1() override;

    // 1 parametric (frequency and Q editable), 2 graphic (locked); other values do nothing.
    void setEditMode(int mode);
    void retranslate();
    void focusSlider(int band);
    // Reloads all 31 columns from the channel record without sending.
    void refresh();

    Ui_Form1 *form() const { return ui; }
    int selectedBandIndex() const { return selectedBand; }

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);

public slots:
    void LineEdit_Freq_slot(int band);
    void LineEdit_QValue_slot(int band);
    void LineEdit_Gain_slot(int band);
    void LineSlider_Gain_slot(int band);
    void IsChart_SelectedFocus_slot(int band);
    void IsChart_LeaveFocus_slot(int band);
    void LineEdit_Freq_To_slot(int band);
    void LineEdit_QValue_To_slot(int band);
    void LineEdit_Gain_To_slot(int band);
    void LineEdit_Freq_Down_slot(int band);
    void LineEdit_QValue_Down_slot(int band);
    void LineEdit_Gain_Down_slot(int band);
    void LineEdit_Freq_PressTo_slot(int band);
    void LineEdit_QValue_PressTo_slot(int band);
    void LineEdit_Gain_PressTo_slot(int band);
    void LineEdit_Freq_PressDown_slot(int band);
    void LineEdit_QValue_PressDown_slot(int band);
    void LineEdit_Gain_PressDown_slot(int band);
    void LineEdit_Freq_PressPgUp_slot(int band);
    void LineEdit_QValue_PressPgUp_slot(int band);
    void LineEdit_Gain_PressPgUp_slot(int band);
    void LineEdit_Freq_PressPgDn_slot(int band);
    void LineEdit_QValue_PressPgDn_slot(int band);
    void LineEdit_Gain_PressPgDn_slot(int band);
    void LineEdit_Freq_PressHome_slot(int band);
    void LineEdit_QValue_PressHome_slot(int band);
    void LineEdit_Gain_PressHome_slot(int band);
    void LineEdit_Freq_PressEnd_slot(int band);
    void LineEdit_QValue_PressEnd_slot(int band);
    void LineEdit_Gain_PressEnd_slot(int band);
    void LineEdit_Freq_PressLeft_slot(int band);
    void LineEdit_QValue_PressLeft_slot(int band);
    void LineEdit_Gain_PressLeft_slot(int band);
    void LineEdit_Freq_PressRight_slot(int band);
    void LineEdit_QValue_PressRight_slot(int band);
    void LineEdit_Gain_PressRight_slot(int band);
    void LineSlider_Gain_PressLeft_slot(int band);
    void LineSlider_Gain_PressRight_slot(int band);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Row { FreqRow, QValueRow, GainRow, SliderRow };

    void wire();
    void applyBandCount();
    void holdHiddenPolish();
    void sendBand(int band);
    void stepFreq(int band, int direction);
    void stepQValue(int band, int direction);
    void stepGain(int band, int direction);
    void moveSlider(int band, float gain);
    QWidget *rowWidget(Row row, int band) const;
    void focusRow(Row row, int band);
    void focusAlongChain(Row row, int band, bool forward);
    void setBandLook(int band, bool selected);
    // The channel's record; a table built for a channel outside 0..4 edits a
    // blank record of its own and sends nothing.
    EqChannelData &record();
    Chartview *chart() const;

    Ui_Form1 *ui;
    QList<QSignalMapper *> mappers;
    MapConnector connector;
    const QString editNormalStyle;
    const QString sliderNormalStyle;
    const QString sliderSelectedStyle;
    const QString editSelectedStyle;
    const QString labelNormalStyle;
    const QString labelSelectedStyle;
    const QString editDarkStyle;
    const QString editGreyStyle;
    bool settingSlider;
    bool settingGainText;
    int selectedBand;
    int bandCount;
    int channel;
    bool noSend;
    EqChannelData unboundRecord{};
    // Hidden band widgets whose polish waits until they are shown.
    QSet<QWidget *> polishHeld;

public:
    // Set by the channel strip while it copies a chart drag into the table.
    bool chartUpdating;
};

#endif // FORM1_H
