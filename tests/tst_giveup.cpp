// The whole panel after the link gave up on a silent processor: once the
// processor answers a command again, the panel reads its whole memory again
// and shows what it holds. Nothing the processor did not confirm counts as
// done: an edit, a recall, a factory reset or a parameter file lost in the
// silence is lost where the user can see it, and never reaches the processor
// later, out of turn. Edits made while that read is on its way are kept.
// Every case ends, once the line is idle, with the processor holding exactly
// what the panel stores and its windows show.

#include "app/datafiledialog.h"
#include "app/maincontrol.h"
#include "app/mainwindow.h"
#include "app/systemcontrol.h"
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/bandwidgets.h"
#include "data/storeimage.h"
#include "equaliser/form1.h"
#include "equaliser/mainform.h"
#include "support/idleline.h"
#include "support/modalanswerer.h"
#include "support/namedchild.h"
#include "support/processormemory.h"
#include "support/shownmatch.h"
#include "support/simulatedprocessor.h"
#include "support/storematch.h"
#include "support/threadlog.h"
#include "widgets/dslider.h"
#include "widgets/hslider.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The link sends a copy of an unanswered command once the processor has had
// its usual time over a frame and four times its variation; on these lines
// that is well under a second (a reply 300 ms late or split over a pause,
// then a poll), so this long without a frame means it has nothing left to
// send.
constexpr int idleQuietMs = 2500;
constexpr int roadWaitMs = 20000;
// The link gives up after about 8 s; a checked build is several times slower.
constexpr int giveUpWaitMs = 60000;

const QString noAnswerTitle = QStringLiteral("设备没反应了！");
const QString connectedTitle = QStringLiteral("连接完成！");

const QByteArray header = QByteArray::fromHex("a57138323634");

QByteArray blockRead(int n)
{
    return header + QByteArray::fromHex("05000010") + QByteArray(1, char(n)) + QByteArray::fromHex("08");
}

// Image offsets of the processor's own layout.
constexpr int musicGain1 = 0;
constexpr int musicGain3 = 2;
constexpr int centreMusicLevel = 54;
constexpr int centreMicLevel = 55;
constexpr int centreGain1 = 57;
constexpr int micGain1 = 88;
// System block offsets.
constexpr int musicVolumeAt = 0;
constexpr int musicMaximumAt = 1;
constexpr int currentModeAt = 9;

int byteAt(const QByteArray &bytes, int offset) { return static_cast<unsigned char>(bytes.at(offset)); }

} // namespace

class TestGiveUp : public QObject
{
    Q_OBJECT

public:
    enum LostEdit { BandThenEqReset, VolumeThenMaximum, BypassThenLevel };
    enum MemoryCommand { Recall, FactoryReset, FileLoad };
    Q_ENUM(LostEdit)
    Q_ENUM(MemoryCommand)

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void lostEditMeetsLaterCommand_data();
    void lostEditMeetsLaterCommand();
    void givenUpMemoryCommand_data();
    void givenUpMemoryCommand();
    void processorRestartedInSilence();
    void readsAgainKeepingEditsMadeMeanwhile();
    void lateAnswerAfterGiveUpReadsAgain();
    void silentAgainWhileReadingAgain();

private:
    template <class T>
    T *find(const QString &name, QObject *under = nullptr) const
    {
        return NamedChild::find<T>(under ? under : window.get(), name);
    }
    MainForm *strip(int channel) const { return find<MainForm>(QStringLiteral("widget_%1").arg(channel)); }
    MainControl *control() const { return find<MainControl>(QStringLiteral("widget_MainControl")); }
    QPushButton *connectButton() const { return find<QPushButton>(QStringLiteral("pushButton_conn")); }
    QSlider *centreLevel(int row) const
    {
        return find<QSlider>(QStringLiteral("horizontalSlider_%1").arg(row), strip(3));
    }
    // Five steps to the dB from -12 dB: 90 is +6 dB.
    QAbstractSlider *bandGainSlider(int channel, int band) const
    {
        return bandWidgets.bandGainSlider(band, strip(channel)->findChild<Form1 *>()->form());
    }
    QString gainText(int channel, int band) const
    {
        return find<QLineEdit>(QStringLiteral("lineEdit_Gain_%1").arg(band + 1), strip(channel))->text();
    }
    int promptsTitled(const QString &title) const
    {
        int count = 0;
        for (const ModalAnswerer::Seen &seen : answerer->seen)
            count += seen.className == QLatin1String("PromptDialog") && seen.title == title ? 1 : 0;
        return count;
    }
    bool waitForPrompts(const QString &title, int count, int timeoutMs = roadWaitMs) const
    {
        return QTest::qWaitFor([&] { return promptsTitled(title) >= count; }, timeoutMs);
    }
    bool waitIdle() const;
    // The processor falls silent, the actions are made, the link gives up and
    // the processor answers again; false when the give-up was not reported.
    bool giveUpOn(const std::function<void()> &actions);
    // One edit after the processor answers again: the centre music level.
    void editAfterwards();
    void recallMode(int mode);
    void factoryReset();
    void loadFile(const QByteArray &image);
    void lowerMusicMaximum(int maximum);
    QStringList storeDifferences() const
    {
        return StoreMatch::differences(processor->image(), processor->systemBlock(), processor->bypass());
    }
    QStringList shownDifferences() const
    {
        return ShownMatch::differences(window.get(), processor->image(), processor->systemBlock());
    }
    // What the windows show against what the store holds.
    QStringList shownStoreDifferences() const
    {
        return ShownMatch::differences(window.get(), serializeStore(), ProcessorMemory::systemBlockFromStore());
    }
    // Empty when the processor received the reads of blocks 1 to 5 in turn.
    QString blocksNotReadInTurn() const;

    QTemporaryDir files;
    QByteArray heldImage;
    QByteArray heldSystemBlock;
    std::unique_ptr<SimulatedProcessor> processor;
    std::unique_ptr<MainWindow> window;
    ModalAnswerer *answerer = nullptr;
};

bool TestGiveUp::waitIdle() const
{
    return IdleLine::wait(*processor, idleQuietMs, roadWaitMs);
}

bool TestGiveUp::giveUpOn(const std::function<void()> &actions)
{
    const int warned = promptsTitled(noAnswerTitle);
    processor->setSilent(true);
    actions();
    const bool gaveUp = waitForPrompts(noAnswerTitle, warned + 1, giveUpWaitMs);
    processor->setSilent(false);
    return gaveUp;
}

QString TestGiveUp::blocksNotReadInTurn() const
{
    const QList<QByteArray> received = processor->receivedCommands();
    int previous = -1;
    for (int block = 1; block <= 5; ++block) {
        const int at = received.indexOf(blockRead(block), qMax(0, previous));
        if (at <= previous)
            return QStringLiteral("block %1 not read after block %2").arg(block).arg(block - 1);
        previous = at;
    }
    return QString();
}

void TestGiveUp::editAfterwards()
{
    QSlider *level = centreLevel(1);
    level->setValue(level->value() == 40 ? 41 : 40);
}

void TestGiveUp::recallMode(int mode)
{
    QTest::mouseClick(control()->modeButton(mode), Qt::LeftButton);
}

void TestGiveUp::factoryReset()
{
    // The reset button of the system settings asks first; the answer is yes.
    bool pressed = false;
    answerer->setHandler([&pressed](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (auto *settings = qobject_cast<SystemControl *>(modal)) {
            if (!pressed) {
                pressed = true;
                QTest::mouseClick(settings->findChild<QPushButton *>(QStringLiteral("pushButton_reset")),
                                  Qt::LeftButton);
            } else {
                settings->reject();
            }
        } else if (dialog) {
            dialog->accept();
        }
    });
    QTest::mouseClick(find<QPushButton>(QStringLiteral("pushButton_systemSet")), Qt::LeftButton);
    answerer->setHandler(nullptr);
    QVERIFY(pressed);
}

void TestGiveUp::loadFile(const QByteArray &image)
{
    const QString path = files.filePath(QStringLiteral("given-up.tk"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(image), qint64(image.size()));
    file.close();
    const int loaded = promptsTitled(QStringLiteral("从电脑调用"));
    DataFileDialog::setChooser([path](QWidget *, DataFileDialog::Purpose) { return path; });
    QTest::mouseClick(find<QPushButton>(QStringLiteral("pushButton_outDevice")), Qt::LeftButton);
    DataFileDialog::setChooser(nullptr);
    QCOMPARE(promptsTitled(QStringLiteral("从电脑调用")), loaded + 1);
}

void TestGiveUp::lowerMusicMaximum(int maximum)
{
    bool set = false;
    answerer->setHandler([&set, maximum](QWidget *modal) {
        if (auto *settings = qobject_cast<SystemControl *>(modal)) {
            settings->valueSlider(0)->setValue(maximum);
            set = true;
            settings->reject();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->accept();
        }
    });
    QTest::mouseClick(find<QPushButton>(QStringLiteral("pushButton_systemSet")), Qt::LeftButton);
    answerer->setHandler(nullptr);
    QVERIFY(set);
}

void TestGiveUp::initTestCase()
{
    ThreadLog::install();
    QVERIFY(files.isValid());
    initAllData();
    // Values of the processor's own, apart from its start-up memory and from
    // what the store starts with; each fits its control.
    const ProcessorMemory startUp;
    heldImage = startUp.image;
    heldImage[musicGain1] = char(0x96);       // music band 1: 3.0 dB
    heldImage[centreMusicLevel] = char(32);
    heldImage[centreMicLevel] = char(24);
    heldImage[centreGain1] = char(0x6E);      // centre band 1: -1.0 dB
    heldImage[71] = char(0xA0);               // subwoofer band 1: 4.0 dB
    heldImage[micGain1] = char(0x8C);         // microphone band 1: 2.0 dB
    heldImage[130] = char(0x64);              // effect band 1: -2.0 dB
    heldImage[170] = char(0x04);              // effect mode: echo and reverb
    heldSystemBlock = startUp.systemBlock;
    heldSystemBlock[musicVolumeAt] = char(33);
    heldSystemBlock[3] = char(25);            // microphone volume
    heldSystemBlock[currentModeAt] = char(2);

    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    qputenv("WRENFIELD_SERIAL_PORTS", processor->portPath().toLocal8Bit());

    ModalAnswerer::quietOffscreenWarnings();
    answerer = new ModalAnswerer(ModalAnswerer::Accept, this);
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestGiveUp::init()
{
    // Each case starts from a fresh connect to a processor holding its own values.
    answerer->setHandler(nullptr);
    DataFileDialog::setChooser(nullptr);
    processor->setSilent(false);
    processor->setReplyDelay(0);
    processor->clearScriptedReplies();
    processor->setImage(heldImage);
    processor->setSystemBlock(heldSystemBlock);
    if (CommunicationThread::getInstance()->connected) {
        QTest::mouseClick(connectButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return !CommunicationThread::getInstance()->connected; }, roadWaitMs));
    }
    const int connected = promptsTitled(connectedTitle);
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    QVERIFY(waitForPrompts(connectedTitle, connected + 1));
    QVERIFY(waitIdle());
    find<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentIndex(0);
    QVERIFY2(storeDifferences().isEmpty(), qPrintable(storeDifferences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
    QCOMPARE(gainText(0, 0), QStringLiteral("3.0dB"));
    processor->clearReceived();
}

void TestGiveUp::cleanupTestCase()
{
    window.reset();
}

void TestGiveUp::lostEditMeetsLaterCommand_data()
{
    QTest::addColumn<LostEdit>("lost");
    // A music band raised during the silence; the strip's EQ-Reset afterwards.
    QTest::newRow("band 3 raised, then EQ-Reset") << BandThenEqReset;
    // The music volume raised during the silence; its maximum lowered
    // afterwards, below both the raised volume and the one the processor holds.
    QTest::newRow("volume raised, then its maximum lowered") << VolumeThenMaximum;
    // The music equaliser bypassed during the silence; a level afterwards.
    // The blocks do not carry the bypass, so no read brings it back.
    QTest::newRow("equaliser bypassed, then a level") << BypassThenLevel;
}

void TestGiveUp::lostEditMeetsLaterCommand()
{
    QFETCH(LostEdit, lost);

    switch (lost) {
    case BandThenEqReset:
        QVERIFY(giveUpOn([&] { bandGainSlider(0, 2)->setValue(90); }));   // +6.0 dB
        QCOMPARE(gainText(0, 2), QStringLiteral("6.0dB"));
        QTest::mouseClick(find<QPushButton>(QStringLiteral("pushButton"), strip(0)), Qt::LeftButton);
        break;
    case VolumeThenMaximum:
        QVERIFY(giveUpOn([&] { control()->volumeSlider(0)->setValue(60); }));
        QCOMPARE(control()->volumeEdit(0)->text(), QStringLiteral("60"));
        lowerMusicMaximum(20);
        break;
    case BypassThenLevel:
        QVERIFY(giveUpOn([&] {
            QTest::mouseClick(find<QPushButton>(QStringLiteral("pushButton_2"), strip(0)), Qt::LeftButton);
        }));
        QCOMPARE(channelRecords[0].bypass, 0xFF);
        editAfterwards();
        break;
    }
    QVERIFY(waitIdle());

    QVERIFY2(storeDifferences().isEmpty(), qPrintable(storeDifferences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
    switch (lost) {
    case BandThenEqReset:
        // The reset band, not the raised one it never confirmed.
        QCOMPARE(byteAt(processor->image(), musicGain3), 120);
        QCOMPARE(gainText(0, 2), QStringLiteral("0.0dB"));
        break;
    case VolumeThenMaximum:
        // The processor brought its own volume (33) down to the new maximum.
        QCOMPARE(byteAt(processor->systemBlock(), musicMaximumAt), 20);
        QCOMPARE(byteAt(processor->systemBlock(), musicVolumeAt), 20);
        QCOMPARE(control()->volumeEdit(0)->text(), QStringLiteral("20"));
        break;
    case BypassThenLevel:
        QCOMPARE(channelRecords[0].bypass, byteAt(processor->bypass(), 0));
        break;
    }
}

void TestGiveUp::givenUpMemoryCommand_data()
{
    QTest::addColumn<MemoryCommand>("command");
    QTest::newRow("preset recall") << Recall;
    QTest::newRow("factory reset") << FactoryReset;
    QTest::newRow("parameter file") << FileLoad;
}

void TestGiveUp::givenUpMemoryCommand()
{
    // A centre microphone level on its way, then a command that replaces the
    // processor's memory; the link gives up on both.
    QFETCH(MemoryCommand, command);
    QByteArray file = heldImage;
    file[musicGain1] = char(0xA0);            // 4.0 dB
    file[centreMicLevel] = char(48);
    file[centreGain1] = char(0x82);           // 1.0 dB
    file[micGain1] = char(0x50);              // -4.0 dB

    QVERIFY(giveUpOn([&] {
        centreLevel(2)->setValue(61);
        switch (command) {
        case Recall:
            recallMode(5);
            break;
        case FactoryReset:
            factoryReset();
            break;
        case FileLoad:
            loadFile(file);
            break;
        }
    }));
    processor->clearReceived();
    editAfterwards();
    QVERIFY(waitIdle());

    // The lost level never reaches the processor later: 06 03 3D.
    const QByteArray staleLevel = header + QByteArray::fromHex("0406033d46");
    QCOMPARE(processor->countOf(staleLevel), 0);
    QVERIFY2(storeDifferences().isEmpty(), qPrintable(storeDifferences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
    // Neither the file nor the recalled mode is shown as taken: the processor
    // holds neither.
    QCOMPARE(currentMode, 2);
    QCOMPARE(gainText(0, 0), QStringLiteral("3.0dB"));
    QCOMPARE(centreMicVolume, 24);
}

void TestGiveUp::processorRestartedInSilence()
{
    // Switched off and on while silent: the processor holds its start-up
    // memory, whatever the panel showed or edited meanwhile.
    QVERIFY(giveUpOn([&] {
        const ProcessorMemory startUp;
        processor->setImage(startUp.image);
        processor->setSystemBlock(startUp.systemBlock);
        centreLevel(2)->setValue(62);
        bandGainSlider(0, 1)->setValue(85);    // +5.0 dB
        control()->volumeSlider(0)->setValue(44);
    }));
    editAfterwards();
    QVERIFY(waitIdle());

    QVERIFY2(storeDifferences().isEmpty(), qPrintable(storeDifferences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
    QCOMPARE(gainText(0, 0), QStringLiteral("0.0dB"));
    QCOMPARE(gainText(0, 1), QStringLiteral("0.0dB"));
    QCOMPARE(control()->volumeEdit(0)->text(), QStringLiteral("0"));
    QCOMPARE(currentMode, 1);
    QCOMPARE(centreMicVolume, 0);
}

void TestGiveUp::readsAgainKeepingEditsMadeMeanwhile()
{
    // A level lost in the silence; once the processor answers again the panel
    // reads its five blocks, as a connect does but without the connect's
    // prompt, and an edit made while that read is on its way stays.
    QVERIFY(giveUpOn([&] { centreLevel(1)->setValue(50); }));
    processor->setReplyDelay(150);
    const int connected = promptsTitled(connectedTitle);
    processor->clearReceived();
    bandGainSlider(0, 1)->setValue(45);        // music band 2: -3.0 dB
    QVERIFY2(processor->waitForFrame(blockRead(1), 1, roadWaitMs),
             "the processor answered again, but the panel did not read it again");
    // Block 1 holds the centre levels; its answer is still on its way.
    centreLevel(2)->setValue(55);
    QVERIFY(waitIdle());

    QVERIFY2(blocksNotReadInTurn().isEmpty(), qPrintable(blocksNotReadInTurn()));
    QCOMPARE(promptsTitled(connectedTitle), connected);
    QCOMPARE(byteAt(processor->image(), centreMicLevel), 55);
    QCOMPARE(centreMicVolume, 55);
    // The lost level is lost where it can be seen.
    QCOMPARE(centreMusicVolume, 32);
    QCOMPARE(gainText(0, 1), QStringLiteral("-3.0dB"));
    QVERIFY2(storeDifferences().isEmpty(), qPrintable(storeDifferences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

void TestGiveUp::lateAnswerAfterGiveUpReadsAgain()
{
    // The processor takes 8.5 s over a recall: the link gives up first, then
    // the processor loads the preset and answers. That late answer alone,
    // with nothing edited after it, has the panel read the processor again.
    QCOMPARE(byteAt(processor->systemBlock(), currentModeAt), 2);
    processor->setReplyDelay(8500);
    const int warned = promptsTitled(noAnswerTitle);
    recallMode(5);
    QVERIFY(waitForPrompts(noAnswerTitle, warned + 1, giveUpWaitMs));
    processor->setReplyDelay(0);
    QCOMPARE(currentMode, 2);
    QVERIFY2(processor->waitForFrame(blockRead(1), 1, roadWaitMs),
             "the processor answered late, but the panel did not read it again");
    // The read waits in line behind the answers to the recall's copies, each
    // 8.5 s late: its own copies may then be spaced further apart than the
    // quiet that tells an idle line.
    QVERIFY2(QTest::qWaitFor([&] { return currentMode == 5; }, roadWaitMs),
             "the panel read the processor again, but did not show the recalled mode");
    QVERIFY(waitIdle());

    QCOMPARE(byteAt(processor->systemBlock(), currentModeAt), 5);
    QCOMPARE(currentMode, 5);
    QVERIFY2(storeDifferences().isEmpty(), qPrintable(storeDifferences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

void TestGiveUp::silentAgainWhileReadingAgain()
{
    // The processor changed its centre music level behind the panel's back
    // and a centre microphone level is lost in the silence. Once it answers
    // again, the read of its memory gets block 1 (which holds both levels)
    // and then meets silence again, until the link gives up once more.
    QVERIFY(giveUpOn([&] {
        processor->setImageByte(centreMusicLevel, 48);
        centreLevel(2)->setValue(61);
    }));
    QCOMPARE(centreLevel(1)->value(), 32);
    const int warned = promptsTitled(noAnswerTitle);
    processor->scriptReply(blockRead(2), QByteArray());
    processor->clearReceived();
    bandGainSlider(0, 1)->setValue(45);        // music band 2: -3.0 dB
    QVERIFY2(processor->waitForFrame(blockRead(2), 1, roadWaitMs),
             "the processor answered again, but the panel's read of it did not reach block 2");
    QVERIFY(waitForPrompts(noAnswerTitle, warned + 1, giveUpWaitMs));

    // The windows show what the read brought before it was cut short.
    QCOMPARE(centreMusicVolume, 48);
    QCOMPARE(centreMicVolume, 24);
    QVERIFY2(shownStoreDifferences().isEmpty(), qPrintable(shownStoreDifferences().join(QLatin1Char('\n'))));
    QCOMPARE(centreLevel(1)->value(), byteAt(processor->image(), centreMusicLevel));

    // The next answer has the processor read whole again.
    processor->clearScriptedReplies();
    processor->clearReceived();
    editAfterwards();
    QVERIFY2(processor->waitForFrame(blockRead(1), 1, roadWaitMs),
             "the processor answered again, but the panel did not read it again");
    QVERIFY(waitIdle());

    QVERIFY2(blocksNotReadInTurn().isEmpty(), qPrintable(blocksNotReadInTurn()));
    QCOMPARE(byteAt(processor->image(), centreMusicLevel), 40);
    QCOMPARE(gainText(0, 1), QStringLiteral("-3.0dB"));
    QVERIFY2(storeDifferences().isEmpty(), qPrintable(storeDifferences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestGiveUp)

#include "tst_giveup.moc"
