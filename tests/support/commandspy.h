#ifndef COMMANDSPY_H
#define COMMANDSPY_H

// Records the command pairs an object emits with CommunicationWrite(flag, frame).

#include <QSignalSpy>
#include <QStringList>

class CommandSpy : public QSignalSpy
{
public:
    explicit CommandSpy(const QObject *sender);

    // Each pair as "FLAG FRAME" in upper-case hex, in the order sent.
    QStringList commands() const;
};

// "35 82 03 02" and "A5 71 ..." written with blanks, as one "FLAG FRAME" entry.
QString command(const char *flag, const char *frame);

#endif // COMMANDSPY_H
