#include "ui/EditorDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace lsn {

QStringList EditorDialogs::openFiles(const QString& filter)
{
    const QString path = openFile(filter);
    return path.isEmpty() ? QStringList() : QStringList{path};
}

QStringList QtEditorDialogs::openFiles(const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent_, QString(), QString(), filter);
}

QString QtEditorDialogs::openFile(const QString& filter)
{
    QFileDialog dialog(parent_, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix_);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString QtEditorDialogs::saveFile(const QString& proposedName, const QString& filter)
{
    QFileDialog dialog(parent_, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix_);
    // A proposed path opens its folder, whatever the dialog last showed.
    const QFileInfo proposed(proposedName);
    if (proposed.isAbsolute()) {
        dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    } else {
        dialog.selectFile(proposedName);
    }
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

} // namespace lsn
