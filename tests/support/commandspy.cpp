/*
 * Turns each recorded CommunicationWrite emission into one "FLAG FRAME" string for comparison with
 * entries built by command().
 */
#include "commandspy.h"

CommandSpy::CommandSpy(const QObject *sender)
    : QSignalSpy(sender, SIGNAL(CommunicationWrite(QByteArray,QByteArray)))
{
}

QStringList CommandSpy::commands() const
{
    QStringList result;
    for (const QList<QVariant> &call : *this)
        result << QString::fromLatin1(call.at(0).toByteArray().toHex().toUpper() + ' '
                                      + call.at(1).toByteArray().toHex().toUpper());
    return result;
}

// Strips blanks but keeps case, so expected hex must be written in upper case to match commands().
QString command(const char *flag, const char *frame)
{
    return QString::fromLatin1(flag).remove(' ') + ' ' + QString::fromLatin1(frame).remove(' ');
}
