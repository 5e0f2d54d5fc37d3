/*
 * Answers the player's file questions with Qt's static dialogs over the parent widget; each call
 * returns once the user has chosen or cancelled.
 */
#include "apps/player/FileChooser.h"

#include <QFileDialog>

namespace lsn::player {

QString QtFileChooser::openFile(const QString& caption, const QStringList& filters)
{
    // Qt expects the filters in one string joined by ";;"; the empty folder leaves the starting
    // place to Qt.
    return QFileDialog::getOpenFileName(parent_, caption, QString(),
                                        filters.join(QStringLiteral(";;")));
}

QString QtFileChooser::saveFile(const QString& caption, const QString& proposedName,
                                const QStringList& filters)
{
    return QFileDialog::getSaveFileName(parent_, caption, proposedName,
                                        filters.join(QStringLiteral(";;")));
}

QString QtFileChooser::chooseFolder(const QString& caption)
{
    return QFileDialog::getExistingDirectory(parent_, caption);
}

} // namespace lsn::player
