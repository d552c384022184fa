#ifndef TESTFORM_H
#define TESTFORM_H

// A page with a row of music-input buttons and a row of music-mode buttons, laid
// out like the parameter pages; it has no behaviour of its own.

#include <QWidget>

namespace Ui {
class TestForm;
}

class TestForm : public QWidget
{
    Q_OBJECT

public:
    explicit TestForm(QWidget *parent = nullptr);
    ~TestForm() override;

private:
    Ui::TestForm *ui;
};

#endif // TESTFORM_H
