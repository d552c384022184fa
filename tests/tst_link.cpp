#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "support/linkclient.h"
#include "support/simulatedprocessor.h"

#include <QSignalSpy>
#include <QtTest>

class LinkTest : public QObject
{
    Q_OBJECT
private slots:
    void smoke();
};

void LinkTest::smoke()
{
    SimulatedProcessor sim;
    QVERIFY(sim.isValid());
    LinkClient client;
    QSignalSpy status(&client, SIGNAL(checkout(int)));
    QSignalSpy replies(&client, SIGNAL(replied(QByteArray)));
    LinkClient::setSerialPorts(sim.portPath());
    client.start(1);
    QVERIFY(status.wait(5000));
    QCOMPARE(status.first().first().toInt(), 2);
    const QByteArray frame = makeFrame(Protocol::FramePair, 1, 0x7F, -1, -1, -1, -1, -1, -1);
    client.write(makeFlag(1, Protocol::FlagLink, 0x7F, -1), frame);
    QVERIFY(replies.wait(5000));
    qDebug() << replies.first().first().toByteArray().toHex();
    client.write(makeFlag(3, Protocol::FlagBlock, -1, -1), makeBlockReadFrame(3));
    QVERIFY(replies.wait(5000));
    qDebug() << replies.last().first().toByteArray().toHex();
    sim.vanish();
    QVERIFY(status.wait(5000));
    QCOMPARE(status.last().first().toInt(), 404);
}

QTEST_MAIN(LinkTest)
#include "tst_link.moc"
