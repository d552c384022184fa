#ifndef MUSICEQDIALOG_H
#define MUSICEQDIALOG_H

#include <QDialog>

class QKeyEvent;
class Ui_MusicEQDialog;

// An empty equaliser dialog the main window keeps hidden; Ctrl+M closes it.
class MusicEQDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MusicEQDialog(QWidget *parent = nullptr);
    ~MusicEQDialog() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui_MusicEQDialog *ui;
};

#endif // MUSICEQDIALOG_H
