#ifndef PROMPTDIALOG_H
#define PROMPTDIALOG_H

#include <QDialog>

namespace Ui {
class PromptDialog;
}

// The panel's small modal message box. Its owner keeps one and reuses it:
// setPrompt() with a title, a text and a kind, then setModal() and exec().
// Kind 0 is a warning with OK, 1 a completion with OK, 2 a question with OK
// and Cancel.
class PromptDialog : public QDialog
{
    Q_OBJECT

public:
    PromptDialog(QString title, QString text, int kind, QWidget *parent = nullptr);
    ~PromptDialog() override;

    void setPrompt(QString title, QString text, int kind);
    void retranslate();

private:
    Ui::PromptDialog *ui;
};

#endif // PROMPTDIALOG_H
