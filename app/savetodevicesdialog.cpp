#include "app/savetodevicesdialog.h"
#include "ui_savetodevicesdialog.h"

#include "widgets/valuebox.h"

#include <limits>

SaveToDevicesDialog::SaveToDevicesDialog(int *result, QWidget *parent)
    : QDialog(parent),
      ui(new Ui::SaveToDevicesDialog),
      result(result)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
}

SaveToDevicesDialog::~SaveToDevicesDialog()
{
    delete ui;
}

void SaveToDevicesDialog::retranslate()
{
    ui->label->setText(tr("请输入你要保存的位置 1--8"));
}

void SaveToDevicesDialog::on_lineEdit_editingFinished()
{
    // Not checked against 1..8: the slot is only recorded here, and text that
    // is no number records 0.
    *result = ValueBox::readInt(ui->lineEdit, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()).value_or(0);
}
