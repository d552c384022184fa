#include "pages/testform.h"

#include "ui_testform.h"

// Builds the page from its form; the destructor frees the form.
TestForm::TestForm(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::TestForm)
{
    ui->setupUi(this);
}

TestForm::~TestForm()
{
    delete ui;
}
