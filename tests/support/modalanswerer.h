#ifndef MODALANSWERER_H
#define MODALANSWERER_H

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

// Answers the modal windows that the code under test opens and runs with
// exec(): each one is recorded (class, title, text) and closed with OK or
// Cancel, or handed to a handler of the test's own.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    enum Answer { Accept, Reject };

    struct Seen {
        QString className;
        QString title;
        QString text;
    };

    explicit ModalAnswerer(Answer answer = Accept, QObject *parent = nullptr);

    // The offscreen platform warns each time a dialog with a fixed size is
    // shown; this drops that one warning and passes every other message on.
    static void quietOffscreenWarnings();

    void setAnswer(Answer answer) { this->answer = answer; }
    // Takes over from the answer; it must close the window.
    void setHandler(std::function<void(QWidget *)> handler) { this->handler = std::move(handler); }

    QList<Seen> seen;

private:
    void poll();
    void answerWindow(QWidget *window);

    Answer answer;
    std::function<void(QWidget *)> handler;
    QTimer timer;
    QSet<QWidget *> answering;
};

#endif // MODALANSWERER_H
