#pragma once

#include <QMessageBox>

namespace lsn {

// The about box: the application title with its version as the caption, an
// information icon and the maker's notice.
class AboutBox : public QMessageBox
{
    Q_OBJECT

public:
    static const QString kNotice;

    // Empty `title` and `version` mean the application's display name and
    // version.
    explicit AboutBox(const QString& title = {}, const QString& version = {},
                      QWidget* parent = nullptr);

    // title + "(V" + version + ")".
    static QString caption(const QString& title, const QString& version);
};

} // namespace lsn
