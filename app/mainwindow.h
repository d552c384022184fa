#ifndef MAINWINDOW_H
#define MAINWINDOW_H

#include <QByteArray>
#include <QMainWindow>
#include <QPoint>

class MainView;
class MicrophoneEQDialog;
class MusicEQDialog;
class QStackedLayout;
class QTranslator;
enum class ConfigFault;

namespace Ui {
class MainWindow;
}

// The panel's only top-level window: frameless, with the view filling it. It
// carries out the title bar's window commands, asks before closing and tells
// the processor the panel goes offline, and switches the interface language.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void setTranslator(QTranslator *translator);
    // The language at start: the one kept in the settings file, or Chinese
    // when none is kept or the value names no language the panel has. Sets
    // AllData::Language, loads its catalogue into translator, installs it
    // (every window takes its texts from it) and keeps it for later switches.
    void startInStoredLanguage(QTranslator *translator);

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);

public slots:
    // 0 close, 1 minimise, 2 maximise, 3 normal; anything else is ignored.
    void windowChange(int way);
    void titlePull(QPoint pos);
    void LanguageChange(int num);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void sendOffline();
    // The language is switched, but the settings file would not take it.
    void reportLanguageNotKept(ConfigFault fault);

    Ui::MainWindow *ui;
    QStackedLayout *stackedLayout;
    MainView *view;
    QTranslator *translator = nullptr;
    MusicEQDialog *musicEQDialog;
    MicrophoneEQDialog *microphoneEQDialog;
};

#endif // MAINWINDOW_H
