/*
 * Runs the publishing commands' questions as modal Qt windows over the given parent, turning a
 * cancelled properties form into nullopt and a cancelled folder choice into an empty string.
 */
#include "apps/authoring/publish/PublishDialogs.h"

#include "apps/authoring/publish/PropertiesForm.h"

#include <QFileDialog>

namespace lsn::authoring {

std::optional<DocumentProperties>
QtPublishDialogs::editProperties(const DocumentProperties& current)
{
    TPropertiesForm form(current, parent_);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.properties();
}

QString QtPublishDialogs::chooseFolder(const QString& caption)
{
    return QFileDialog::getExistingDirectory(parent_, caption);
}

} // namespace lsn::authoring
