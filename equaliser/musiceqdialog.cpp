#include "equaliser/musiceqdialog.h"
#include "ui_musiceqdialog.h"

#include <QKeyEvent>

MusicEQDialog::MusicEQDialog(QWidget *parent)
    : QDialog(parent),
      ui(new Ui_MusicEQDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Music EQ"));
}

MusicEQDialog::~MusicEQDialog()
{
    delete ui;
}

// Other keys get the plain widget handling, not the dialog's: Escape does not close it.
void MusicEQDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_M && (event->modifiers() & Qt::ControlModifier))
        close();
    else
        QWidget::keyPressEvent(event);
}
