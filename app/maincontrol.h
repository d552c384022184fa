#ifndef MAINCONTROL_H
#define MAINCONTROL_H

#include <QByteArray>
#include <QWidget>

class PromptDialog;
class QLineEdit;
class QPushButton;
class QSignalMapper;
class QSlider;
class SaveToDevicesDialog;
class SystemControl;
struct CommandAddress;

namespace Ui {
class MainControl;
}

// The column beside the channel tabs: language, connect button and link state,
// preset modes, parameter file save and load, system settings, and the master
// volumes of music, microphone and effect with their mute buttons. Every change
// goes to the processor at once.
//
// Volume channels (index of the volume rows): 0 music, 1 microphone, 2 effect.
class MainControl : public QWidget
{
    Q_OBJECT

public:
    explicit MainControl(QWidget *parent = nullptr);
    ~MainControl() override;

    // Shows the stored values; sends nothing.
    void refresh();
    void retranslate();

    // Keeps the connect button square, centred along its longer side.
    void fitConnectButton();

    // None outside 0..2 (1..8 for the modes).
    QPushButton *muteButton(int num) const;
    QSlider *volumeSlider(int num) const;
    QLineEdit *volumeEdit(int num) const;
    QPushButton *modeButton(int mode) const;

    // The view reports how a recall from the mode buttons ended: answered, or
    // lost with the link (the mode shown before it comes back).
    void recallAnswered();
    void recallFailed();

    // The settings dialog, which sends commands of its own.
    SystemControl *settingsDialog() const { return systemControl; }

    // The view sets the link indicator (pushButton_conn, label_conn) through it.
    Ui::MainControl *ui;

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);
    void CommunicationStart(int type);
    void refreshData();
    void ChangeLanguage(int num);

private slots:
    void on_pushButton_conn_clicked();
    void on_pushButton_save_clicked();
    void on_pushButton_outDevice_clicked();
    void on_pushButton_systemSet_clicked();
    void button_volume_slot(int num);
    void Slider_slot(int num);
    void Edit_slot(int num);
    void Max_VOL_Change(int num);
    void button_mode_slot(int num);
    void on_pushButton_ChEn_clicked();
    void setFontSize();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Keeps the connect button square when the layout resizes it on its own,
    // as it does after the status text changed.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sendVolume(int num, int value);
    void showMuteGlyph(int num, bool muted);
    void highlightMode();
    void prompt(const char *title, const char *text, int kind);
    void inform(const QString &text);
    // The parameter file's name (DataFileDialog::Purpose); empty when the
    // link is down (after saying so) or the user cancelled.
    QString askFileName(int purpose, const char *offlineTitle);
    void setGlyphTexts();

    SystemControl *systemControl;
    QSignalMapper *modeMapper;
    QSignalMapper *muteMapper;
    QSignalMapper *sliderMapper;
    QSignalMapper *editMapper;
    SaveToDevicesDialog *saveDialog;
    bool updating;
    bool applyingDeviceData;
    bool clampingToMax;
    int mutedVolume[3];
    int saveSlot;
    PromptDialog *promptDialog;
    // The mode shown before the recall that waits for its reply.
    static constexpr int noRecallWaiting = -1;
    int modeBeforeRecall = noRecallWaiting;
};

#endif // MAINCONTROL_H
