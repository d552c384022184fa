#include "app/datafiledialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace DataFileDialog {

namespace {
Chooser &installedChooser()
{
    static Chooser chooser;
    return chooser;
}

QString &lastFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString startFolder()
{
    // Given always: left empty, the toolkit's dialog would open wherever any
    // file dialog was last, in this program or another.
    return lastFolder().isEmpty() ? QDir::currentPath() : lastFolder();
}

void rememberFile(const QString &fileName)
{
    lastFolder() = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
}

QFileDialog *makeDialog(QWidget *parent, Purpose purpose)
{
    const bool save = purpose == Save;
    const QString caption = QCoreApplication::translate("QLabel", save ? "保存数据" : "打开数据");
    auto *dialog = new QFileDialog(parent, caption, startFolder(),
                                   QCoreApplication::translate("MainControl", "Tovek Files(*.tk)"));
    if (save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Neither the toolkit's dialog nor most native ones on Linux add the
        // filter's extension to a typed name.
        dialog->setDefaultSuffix(QStringLiteral("tk"));
        dialog->selectFile(QStringLiteral("data"));
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

QString chooseFileName(QWidget *parent, Purpose purpose)
{
    if (installedChooser())
        return installedChooser()(parent, purpose);
    QPointer<QFileDialog> dialog = makeDialog(parent, purpose);
    const bool chosen = dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty();
    const QString name = chosen ? dialog->selectedFiles().constFirst() : QString();
    delete dialog;
    return name;
}

void setChooser(Chooser chooser)
{
    installedChooser() = std::move(chooser);
}

} // namespace DataFileDialog
