#include "equaliser/microphoneeqdialog.h"
#include "ui_microphoneeqdialog.h"

#include <QKeyEvent>

MicrophoneEQDialog::MicrophoneEQDialog(QWidget *parent)
    : QDialog(parent),
      ui(new Ui_MicrophoneEQDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Microphone EQ"));
}

MicrophoneEQDialog::~MicrophoneEQDialog()
{
    delete ui;
}

// Other keys get the plain widget handling, not the dialog's: Escape does not close it.
void MicrophoneEQDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_H && (event->modifiers() & Qt::ControlModifier))
        close();
    else
        QWidget::keyPressEvent(event);
}
