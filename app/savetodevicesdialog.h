#ifndef SAVETODEVICESDIALOG_H
#define SAVETODEVICESDIALOG_H

#include <QDialog>

namespace Ui {
class SaveToDevicesDialog;
}

// Asks for a preset slot on the processor, 1 to 8. Whatever number is typed is
// written to the caller's integer as soon as editing of the box finishes.
class SaveToDevicesDialog : public QDialog
{
    Q_OBJECT

public:
    // `result` must outlive the dialog.
    SaveToDevicesDialog(int *result, QWidget *parent = nullptr);
    ~SaveToDevicesDialog() override;

    void retranslate();

private slots:
    void on_lineEdit_editingFinished();

private:
    Ui::SaveToDevicesDialog *ui;
    int *result;
};

#endif // SAVETODEVICESDIALOG_H
