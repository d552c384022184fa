// The signal-mapper wiring of button groups.

#include "data/alldata.h"
#include "data/mapconnector.h"

#include <QPushButton>
#include <QSignalMapper>
#include <QtTest>

class TestMapConnector : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void mapConnectorMapsIndex();
};

void TestMapConnector::init()
{
    // QtTest calls init before every test function, so each one starts from freshly initialised
    // shared data.
    initAllData();
}

void TestMapConnector::mapConnectorMapsIndex()
{
    QPushButton buttons[3];
    QSignalMapper mapper;
    // Each button is wired with its own index, so clicking the middle one must give exactly one
    // mapped(1).
    for (int i = 0; i < 3; ++i)
        mapConnector.connectClicked(&buttons[i], &mapper, i);
    QSignalSpy mapped(&mapper, SIGNAL(mapped(int)));
    buttons[1].click();
    QCOMPARE(mapped.count(), 1);
    QCOMPARE(mapped.at(0).at(0).toInt(), 1);
}

QTEST_MAIN(TestMapConnector)
#include "tst_mapconnector.moc"
