#include "apps/authoring/pages/PageDialogs.h"

#include "apps/authoring/pages/PageConfigForm.h"
#include "apps/authoring/pages/PageMergeForm.h"
#include "apps/authoring/pages/PageNameForm.h"

#include <QFileDialog>

namespace lsn::authoring {

std::optional<PageNameAnswer> QtPageDialogs::askPageName(const PageNameRequest& request)
{
    TPageNameForm form(request, prompter_, parent_);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.answer();
}

std::optional<PageCanvasAnswer> QtPageDialogs::askPageCanvas(const PageCanvasRequest& request)
{
    TPageConfigForm form(request, parent_);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return form.answer();
}

QString QtPageDialogs::pictureFile(const QString& filter)
{
    return QFileDialog::getOpenFileName(parent_, QString(), QString(), filter);
}

QString QtPageDialogs::coursewareFile(const QString& filter)
{
    return QFileDialog::getOpenFileName(parent_, QString(), QString(), filter);
}

std::optional<std::vector<int>> QtPageDialogs::choosePages(const QStringList& names)
{
    TPageMergeForm form(names, parent_);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepting with nothing ticked gives an empty vector, which differs from the nullopt of a
    // cancelled window.
    return form.ticked();
}

} // namespace lsn::authoring
