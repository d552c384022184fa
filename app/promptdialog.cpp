/*
 * Builds the prompt once, at a fixed size with a wrapping blue label, and lets its owner reuse it.
 * setPrompt() swaps the title and text and picks the buttons and icon by kind. retranslate()
 * renews only the button texts. Button texts are looked up when they are set, so each setPrompt()
 * or retranslate() call takes them from the catalogue installed at that moment.
 */
#include "app/promptdialog.h"
#include "ui_promptdialog.h"

#include "widgets/screenfont.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {
const char *const warningIcon = "border-image: url(:/Image/img/error1.png);";
const char *const completionIcon = "border-image: url(:/Image/img/devices1.png);";
const int labelFontPoints = 11;

QString okText()
{
    // Looked up under the "QLabel" context, the same one the other windows use for their OK and
    // Cancel texts.
    return QCoreApplication::translate("QLabel", "确定");
}

QString cancelText()
{
    return QCoreApplication::translate("QLabel", "取消");
}
}

PromptDialog::PromptDialog(QString title, QString text, int kind, QWidget *parent)
    : QDialog(parent),
      ui(new Ui::PromptDialog)
{
    ui->setupUi(this);
    setFixedSize(404, 123);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui->label->setWordWrap(true);
    setWindowTitle(title);
    ui->label->setText(text);
    if (kind == 0)
        ui->pushButton->setStyleSheet(QString::fromLatin1(warningIcon));
    ui->label->setStyleSheet(QStringLiteral("color: rgb(2, 124, 255)"));

    QFont font;
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setPixelSize(screenFontPixelSize(labelFontPoints));
    ui->label->setFont(font);
}

PromptDialog::~PromptDialog()
{
    delete ui;
}

void PromptDialog::setPrompt(QString title, QString text, int kind)
{
    setWindowTitle(title);
    ui->label->setText(text);

    QPushButton *ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    QPushButton *cancel = ui->buttonBox->button(QDialogButtonBox::Cancel);
    switch (kind) {
    case 0:
        cancel->hide();
        ok->setText(okText());
        ui->pushButton->setStyleSheet(QString::fromLatin1(warningIcon));
        break;
    case 1:
        cancel->hide();
        ok->setText(okText());
        ui->pushButton->setStyleSheet(QString::fromLatin1(completionIcon));
        break;
    case 2:
        // Cancel must be shown again here because kinds 0 and 1 hide it on the same reused box.
        cancel->show();
        cancel->setText(cancelText());
        ok->setText(okText());
        ui->pushButton->setStyleSheet(QString::fromLatin1(warningIcon));
        break;
    default:
        // Unknown kinds leave the buttons and icon as the last prompt set them.
        break;
    }
}

void PromptDialog::retranslate()
{
    // The title and label keep whatever text setPrompt() last gave them; only the two buttons
    // follow the new language.
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(cancelText());
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(okText());
}
