#include "app/mainwindow.h"
#include "ui_mainwindow.h"

#include "app/mainview.h"
#include "connect/communicationthread.h"
#include "data/commandpair.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "data/settingsfile.h"
#include "equaliser/microphoneeqdialog.h"
#include "equaliser/musiceqdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QTranslator>

using namespace Protocol;

namespace {
// The offline frame goes behind the commands still queued, and leaves the
// link once the processor has answered them; closing waits this long at most
// for it to reach the port.
constexpr int offlineWriteWaitMs = 5000;

// The catalogue of a language the panel has, else none.
QString catalogueOf(int language)
{
    if (language == LanguageChinese)
        return QStringLiteral(":/language/ch.qm");
    if (language == LanguageEnglish)
        return QStringLiteral(":/language/en.qm");
    return QString();
}

const char *faultText(ConfigFault fault)
{
    switch (fault) {
    case ConfigFault::NotAFile:
        return QT_TRANSLATE_NOOP("QLabel", "该位置上是文件夹或其他非普通文件。");
    case ConfigFault::NoFolder:
        return QT_TRANSLATE_NOOP("QLabel", "无法创建它所在的文件夹。");
    case ConfigFault::Unreadable:
        return QT_TRANSLATE_NOOP("QLabel", "无法读取该文件。");
    case ConfigFault::Foreign:
        return QT_TRANSLATE_NOOP("QLabel", "该文件含有本程序不会写入的内容，已保持原样。");
    default:
        return QT_TRANSLATE_NOOP("QLabel", "无法写入该文件。");
    }
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent),
      ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    initAllData();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);

    view = new MainView(ui->centralWidget);
    stackedLayout = new QStackedLayout(ui->centralWidget);
    stackedLayout->setContentsMargins(0, 0, 0, 0);
    stackedLayout->addWidget(view);

    connect(view, SIGNAL(windowChange(int)), this, SLOT(windowChange(int)));
    connect(view, SIGNAL(titlePull(QPoint)), this, SLOT(titlePull(QPoint)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), CommunicationThread::getInstance(),
            SLOT(Write(QByteArray,QByteArray)));
    connect(view, SIGNAL(ChangeLanguage(int)), this, SLOT(LanguageChange(int)));

    musicEQDialog = new MusicEQDialog(this);
    microphoneEQDialog = new MicrophoneEQDialog(this);
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::setTranslator(QTranslator *translator)
{
    this->translator = translator;
}

void MainWindow::startInStoredLanguage(QTranslator *translator)
{
    AllData::Language = storedLanguage(userSettingsFile);
    qDebug() << "AllData::Language" << AllData::Language;
    translator->load(catalogueOf(AllData::Language));
    qApp->removeTranslator(translator);
    qApp->installTranslator(translator);
    setTranslator(translator);
}

void MainWindow::windowChange(int way)
{
    switch (way) {
    case 0:
        close();
        break;
    case 1:
        showMinimized();
        break;
    case 2:
        showMaximized();
        break;
    case 3:
        showNormal();
        break;
    default:
        break;
    }
}

void MainWindow::titlePull(QPoint pos)
{
    move(frameGeometry().topLeft() + pos);
}

void MainWindow::LanguageChange(int num)
{
    qDebug("selected: %d", num);
    const QString catalogue = catalogueOf(num);
    if (!catalogue.isEmpty() && translator && translator->load(catalogue)) {
        // Installing again sends every window the language-change event.
        qApp->removeTranslator(translator);
        qApp->installTranslator(translator);
    }
    ConfigFault fault = ConfigFault::None;
    if (!writeConfig(userSettingsFile, languageKey, QString::number(num), &fault))
        reportLanguageNotKept(fault);
}

void MainWindow::reportLanguageNotKept(ConfigFault fault)
{
    // Shown after the switch, so in the language just chosen.
    const QString text = QLabel::tr("界面语言只在本次运行中切换：无法保存到\n%1\n%2")
                             .arg(QDir::toNativeSeparators(QFileInfo(userSettingsFile).absoluteFilePath()),
                                  QLabel::tr(faultText(fault)));
    QMessageBox::information(this, QLabel::tr("界面语言"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        view->retranslate();
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Cancel is the default, so Enter keeps the panel open; no button answers
    // Escape.
    QMessageBox box(QMessageBox::Information, QLabel::tr("系统"), QLabel::tr("\n你确定要退出系统？\n"),
                    QMessageBox::NoButton, this);
    QPushButton *yes = box.addButton(QLabel::tr("确定"), QMessageBox::ActionRole);
    QPushButton *no = box.addButton(QLabel::tr("取消"), QMessageBox::ActionRole);
    box.setDefaultButton(no);
    box.exec();
    if (box.clickedButton() != yes) {
        event->ignore();
        return;
    }
    // The window goes at once; the edits still on their way and the offline
    // frame are let go behind it, with no prompt to answer.
    view->setClosing(true);
    hide();
    sendOffline();
    QCoreApplication::processEvents();
    event->accept();
}

void MainWindow::showEvent(QShowEvent *event)
{
    view->setClosing(false);
    QMainWindow::showEvent(event);
}

void MainWindow::sendOffline()
{
    const CommandPair offline = CommandPair::link(CmdLinkOffline);
    const QByteArray frame = offline.frame;
    CommunicationThread *link = CommunicationThread::getInstance();
    const bool linkOpen = link->connected;

    // The link writes the offline frame once every command before it was
    // answered, a serial frame only after its send delay; quitting at once
    // would lose those edits and leave the processor believing the panel is
    // still there. Wait for the frame to go out, but never hold the exit for
    // long, nor once the link has dropped it.
    QEventLoop written;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, &written, &QEventLoop::quit);
    connect(link, &CommunicationThread::FrameSent, &written, [&written, frame](const QByteArray &sent) {
        if (sent == frame)
            written.quit();
    });
    connect(link, &CommunicationThread::QueueDropped, &written, &QEventLoop::quit);

    emit CommunicationWrite(offline.flag, offline.frame);
    if (!linkOpen)
        return;
    giveUp.start(offlineWriteWaitMs);
    written.exec(QEventLoop::ExcludeUserInputEvents);
}
