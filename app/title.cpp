/*
 * Turns clicks on its buttons into windowChange codes and a press dragged across it into titlePull
 * offsets, leaving the window to act on both. The maximise button and a double-click share one
 * path that flips the shared ::windowState between maximised and normal and swaps the button's
 * icon to match; in any other state they do nothing.
 */
#include "app/title.h"
#include "ui_title.h"

#include "data/alldata.h"

#include <QApplication>
#include <QMouseEvent>

namespace {
constexpr int windowClose = 0;
constexpr int windowMinimise = 1;
constexpr int windowMaximise = 2;
constexpr int windowNormal = 3;
const QSize windowIconSize(20, 15);
const QSize logoIconSize(23, 17);
} // namespace

Title::Title(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::Title)
{
    ui->setupUi(this);
    ui->Label_Versions->setText(tr("Morvanet VQM Series Audio Effect Controller ") + QStringLiteral("V1.0"));
    // The logo button's execClose closes the window the same way the close button does.
    connect(ui->pushButton_Img, SIGNAL(execClose()), this, SLOT(on_pushButton_Close_clicked()));

    minimiseIcon = QIcon(QStringLiteral(":/Image/img/white_min.png"));
    maximiseIcon = QIcon(QStringLiteral(":/Image/img/white_max.png"));
    closeIcon = QIcon(QStringLiteral(":/Image/img/white_close.png"));
    restoreIcon = QIcon(QStringLiteral(":/Image/img/white_restore.png"));
    logoIcon = QIcon(QStringLiteral(":/Image/img/LogoIco.ico"));

    ui->pushButton_Img->setIcon(logoIcon);
    ui->pushButton_Img->setIconSize(logoIconSize);
    ui->pushButton_Img->setFlat(true);
    setWindowButton(ui->pushButton_Min, minimiseIcon);
    setWindowButton(ui->pushButton_Max, maximiseIcon);
    setWindowButton(ui->pushButton_Close, closeIcon);
}

Title::~Title()
{
    delete ui;
}

void Title::setWindowButton(QPushButton *button, const QIcon &icon)
{
    button->setIcon(icon);
    button->setIconSize(windowIconSize);
    button->setFlat(true);
}

void Title::on_pushButton_Min_clicked()
{
    emit windowChange(windowMinimise);
}

void Title::on_pushButton_Close_clicked()
{
    emit windowChange(windowClose);
}

void Title::on_pushButton_Max_clicked()
{
    // The stored state, not the window's, decides: a maximise by the system
    // leaves it as it was.
    if (::windowState == windowMaximise) {
        emit windowChange(windowNormal);
        ::windowState = windowNormal;
        setWindowButton(ui->pushButton_Max, maximiseIcon);
    } else if (::windowState == windowNormal) {
        emit windowChange(windowMaximise);
        ::windowState = windowMaximise;
        setWindowButton(ui->pushButton_Max, restoreIcon);
    }
}

void Title::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    // Global coordinates, so the offsets stay right while the window moves under the cursor.
    pressX = event->globalX();
    pressY = event->globalY();
}

void Title::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
}

void Title::mouseDoubleClickEvent(QMouseEvent *)
{
    on_pushButton_Max_clicked();
}

void Title::mouseMoveEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    const int x = event->globalX();
    const int y = event->globalY();
    // Measured as summed horizontal and vertical distance from the last point reported, which
    // moves only when a step is sent, so small moves add up: with a drag distance of 10, three
    // moves of 4 pixels send one step of 12.
    if (qAbs(x - pressX) + qAbs(y - pressY) <= QApplication::startDragDistance())
        return;
    emit titlePull(QPoint(x - pressX, y - pressY));
    pressX = x;
    pressY = y;
}
