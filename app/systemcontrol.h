#ifndef SYSTEMCONTROL_H
#define SYSTEMCONTROL_H

#include <QByteArray>
#include <QDialog>

class HSlider;
class MyLineEdit;
class PromptDialog;
class QSignalMapper;
struct CommandAddress;

namespace Ui {
class SystemControl;
}

// The unit-wide settings: maximum and power-on volume of music, microphone and
// effect, the unit's mute, its front-panel lock and the factory reset. Every
// change goes to the processor at once. A power-on volume is kept at or below
// the maximum of its channel while the user edits them.
//
// Rows 0..2 are the maxima of music, microphone and effect; row i + 3 is the
// power-on volume of the channel of row i.
class SystemControl : public QDialog
{
    Q_OBJECT

public:
    explicit SystemControl(QWidget *parent = nullptr);
    ~SystemControl() override;

    // Shows the stored values; sends nothing.
    void refresh();
    void retranslate();
    void setFontSize();

    // The row's value box and slider; none outside 0..5.
    MyLineEdit *valueEdit(int row) const;
    HSlider *valueSlider(int row) const;

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);
    // A maximum (row 0..2) was changed and sent.
    void Max_VOL_Change(int num);
    // Forwarded by the control strip; not emitted here.
    void ChangeLanguage(int num);

private slots:
    void Edit_slot(int num);
    void Slider_slot(int num);
    void MuteOnOffCheckedChanged_slot(bool checked);
    void LockOnOffCheckedChanged_slot(bool checked);
    void on_pushButton_reset_clicked();

private:
    void sendSetting(CommandAddress address, int value);
    void sendRow(int row);

    Ui::SystemControl *ui;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    PromptDialog *promptDialog;
    bool editInProgress;
    bool applyingDeviceData;
    bool cascadingMax;
    bool clampingPowerOn;
};

#endif // SYSTEMCONTROL_H
