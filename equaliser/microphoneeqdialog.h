#ifndef MICROPHONEEQDIALOG_H
#define MICROPHONEEQDIALOG_H

#include <QDialog>

class QKeyEvent;
class Ui_MicrophoneEQDialog;

// An empty equaliser dialog the main window keeps hidden; Ctrl+H closes it.
class MicrophoneEQDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MicrophoneEQDialog(QWidget *parent = nullptr);
    ~MicrophoneEQDialog() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui_MicrophoneEQDialog *ui;
};

#endif // MICROPHONEEQDIALOG_H
