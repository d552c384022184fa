#ifndef MAINVIEW_H
#define MAINVIEW_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QPoint>
#include <QWidget>

#include <array>

struct CommandPair;

class ConfirmedBypass;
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
    // The window is going (or, shown again, is not): replies still come, but
    // no prompt is raised while it goes.
    void setClosing(bool going);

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

private slots:
    void answeredAfterGiveUp();

protected:
    // The layouts do all the sizing; nothing to add on resize or show.
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The chain of block reads on its way, and what ends it: the connect
    // ends in the connected look and its prompt; a read of the whole memory
    // after a give-up only shows what the processor holds.
    enum class BlockRoad { None, Connect, Reread };

    void acknowledged(int group, int param, const QByteArray &reply);
    void blockArrived(int block, const QByteArray &reply);
    void presetModeArrived(const QByteArray &reply);
    void effectDataArrived(const QByteArray &reply);
    void readBlock(int block);
    void rereadIfDue();
    void linkGaveUp(int num, BlockRoad droppedRoad);
    void promptConnectFailed(bool serial);
    // The box for a command the link gave up on, with the serial or the network text.
    void promptNoAnswer(bool serial);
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
    ConfirmedBypass *confirmedBypass;

    BlockRoad blockRoad = BlockRoad::None;
    // The link gave up: the next answer starts a read of the whole memory.
    bool rereadDue = false;
    bool closing = false;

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
