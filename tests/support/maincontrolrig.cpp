/*
 * Sets up each control-strip test. Once per run it installs the thread log, quiets the offscreen
 * warning, loads the data, starts one simulated processor that the serial scan points at, and
 * makes one link client. Before each test it resets the global store values and builds a new
 * MainControl in a fresh window, with a spy on its writes and a new ModalAnswerer. It also clears
 * what the processor received. After each test it tears these down and waits for the link thread.
 */
#include "support/maincontrolrig.h"

#include "app/datafiledialog.h"
#include "app/maincontrol.h"
#include "data/alldata.h"
#include "support/linkclient.h"
#include "support/modalanswerer.h"
#include "support/panelinput.h"
#include "support/simulatedprocessor.h"
#include "support/threadlog.h"

#include <QtTest>

MainControlRig::MainControlRig() = default;
MainControlRig::~MainControlRig() = default;

void MainControlRig::initTestCase()
{
    ThreadLog::install();
    ModalAnswerer::quietOffscreenWarnings();
    initAllData();
    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    // The strip's own connect button scans these ports too.
    LinkClient::setSerialPorts(processor->portPath());
    client = std::make_unique<LinkClient>();
}

void MainControlRig::init()
{
    // These globals outlive a test, so each test starts from the same mode, language and volumes.
    commandBusy = false;
    currentMode = 1;
    AllData::Language = 0;
    musicMaxVolume = micMaxVolume = effectMaxVolume = 80;
    setVolumes(0, 0, 0);
    window = std::make_unique<QWidget>();
    // The strip is a child of window and is destroyed when window is reset.
    strip = new MainControl(window.get());
    window->resize(190, 640);
    strip->resize(190, 640);
    sent = std::make_unique<QSignalSpy>(strip, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    answerer = std::make_unique<ModalAnswerer>();
    processor->clearReceived();
}

void MainControlRig::cleanup()
{
    DataFileDialog::setChooser(nullptr);
    answerer.reset();
    sent.reset();
    window.reset();
    // Waits for the link thread to handle what the test queued before the next test begins.
    client->sync();
}

bool MainControlRig::connectLink()
{
    return PanelInput::connectSerial(*client, *processor);
}

void MainControlRig::disconnectLink()
{
    client->close();
    client->sync();
}

void MainControlRig::setVolumes(int music, int mic, int effect)
{
    musicVolume = music;
    micVolume = mic;
    effectVolume = effect;
}
