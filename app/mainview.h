#ifndef MAINVIEW_H
#define MAINVIEW_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QPoint>
#include <QWidget>

#include <array>

struct CommandPair;

class HeldEdits;
class MainForm;
class PendingReads;
class PromptDialog;
class QTimer;

namespace Ui {
class MainView;
}

// The main window's whole content: title bar, control strip and the five
// channel strips in tabs. It is the panel's end of the link: it sends the
// online command and the block reads, acts on every reply (CommunicationData)
// and turns link status codes into the indicator and prompts.
class MainView : public QWidget
{
    Q_OBJECT

public:
    explicit MainView(QWidget *parent = nullptr);
    ~MainView() override;

    void refresh();
    void retranslate();

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);
    void CommunicationClose();
    void windowChange(int way);
    void titlePull(QPoint pos);
    void ChangeLanguage(int num);

public slots:
    void SendFirstData();
    void on_tabWidget_currentChanged(int index);
    void CommunicationData(QByteArray data);
    void CommunicationCheckout(int num);
    void refreshData();

protected:
    // The layouts do all the sizing; nothing to add on resize or show.
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void acknowledged(int group, int param, const QByteArray &reply);
    void blockArrived(int block, const QByteArray &reply);
    void presetModeArrived(const QByteArray &reply);
    void effectDataArrived(const QByteArray &reply);
    void readBlock(int block);
    void send(const CommandPair &pair);
    void showConnected();
    void showDisconnected(const QString &text);
    void prompt(const QString &title, const QString &text, int kind);
    // The channel strips, by channel.
    std::array<MainForm *, 5> strips() const;

    Ui::MainView *ui;
    PromptDialog *promptDialog;
    QTimer *firstDataTimer;
    // Which store fields each reply on its way may still write.
    PendingReads *pendingReads;
    // Edits a give-up dropped, sent again once the processor answers.
    HeldEdits *heldEdits;

    // Prompts that came while one was open, shown after it in turn.
    struct Prompt {
        QString title;
        QString text;
        int kind;
    };
    QList<Prompt> waitingPrompts;
    bool prompting = false;
};

#endif // MAINVIEW_H
