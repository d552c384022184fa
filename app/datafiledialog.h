#ifndef DATAFILEDIALOG_H
#define DATAFILEDIALOG_H

#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

// Asks the user for the name of a parameter file. The toolkit's own file
// dialogs do this; a test hands in a chooser of its own instead, so the save
// and load roads run without a person at the screen.
namespace DataFileDialog {

enum Purpose { Save, Open };

// Returns the chosen file name, or an empty string when the user cancelled.
using Chooser = std::function<QString(QWidget *parent, Purpose purpose)>;

QString chooseFileName(QWidget *parent, Purpose purpose);

// Replaces the dialogs; an empty chooser brings them back.
void setChooser(Chooser chooser);

// The dialog that chooseFileName runs, set up but not shown. A save proposes
// "data" and adds ".tk" to a name typed without it. Both open in startFolder().
QFileDialog *makeDialog(QWidget *parent, Purpose purpose);

// The folder of the last parameter file saved or loaded in this run, which
// rememberFile notes; the working folder before the first (and after
// rememberFile with an empty name).
QString startFolder();
void rememberFile(const QString &fileName);

} // namespace DataFileDialog

#endif // DATAFILEDIALOG_H
