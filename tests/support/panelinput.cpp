/*
 * Shared steps for the panel-window tests: connectSerial brings the link up over the processor's
 * serial port, and typeValue types a value into a line edit.
 */
#include "support/panelinput.h"

#include "connect/communicationthread.h"
#include "support/linkclient.h"
#include "support/simulatedprocessor.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace PanelInput {

bool connectSerial(LinkClient &client, const SimulatedProcessor &processor)
{
    LinkClient::setSerialPorts(processor.portPath());
    // The port variable is set first in either case; an already open link returns true without a
    // new start.
    if (client.link()->connected)
        return true;
    QSignalSpy status(&client, SIGNAL(checkout(int)));
    client.start(CommunicationThread::InitSerial);
    // wait returns on the first status that arrives; the connect counts only if the latest status
    // is SerialUp, and otherwise after 10 s it returns false.
    return status.wait(10000) && status.last().first().toInt() == CommunicationThread::SerialUp;
}

void typeValue(QLineEdit *box, const QString &text)
{
    // Ctrl+A selects everything, so the typed text replaces the old contents before Return.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace PanelInput
