#ifndef MODALANSWERER_H
#define MODALANSWERER_H

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class QTimer;
class QWidget;

// Answers the panel's modal windows while a test or tool drives it: every
// prompt dialog is read and confirmed with its OK button, a message box gets
// its button number messageBoxAnswer (in the order they were added), and any other modal dialog is handed
// to otherModal (closed when none is set). It looks every 20 ms, also inside
// the nested event loops of the dialogs it answers.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    struct Prompt {
        QString title;
        QString text;
    };

    explicit ModalAnswerer(QObject *parent = nullptr);

    QList<Prompt> prompts;
    QList<QString> messageBoxTexts;
    QList<QString> messageBoxButtons;   // of the last message box
    int messageBoxAnswer = 0;
    std::function<void(QWidget *)> otherModal;

    // Waits, processing events, until at least count prompts have been answered.
    bool waitForPrompts(int count, int timeoutMs = 15000);
    // Title of the last prompt answered, empty when none was.
    QString lastTitle() const;

private slots:
    void answer();

private:
    void answerNow(QWidget *modal);

    QTimer *timer;
    QSet<QWidget *> answering;
};

#endif // MODALANSWERER_H
