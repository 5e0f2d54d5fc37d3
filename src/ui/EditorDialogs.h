#pragma once

#include <QString>
#include <QStringList>
#include <utility>

class QWidget;

namespace lsn {

// A window's file dialogs behind one seam, so the window runs in tests
// with scripted answers. An empty path means the dialog was cancelled.
// `filter` is in Qt's form ("text (*.lsn)").
class EditorDialogs
{
public:
    virtual ~EditorDialogs() = default;
    virtual QString openFile(const QString& filter) = 0;
    // `proposedName` is a name, or an absolute path whose folder the
    // dialog starts in.
    virtual QString saveFile(const QString& proposedName, const QString& filter) = 0;
    // Several files at once; unless replaced, the one openFile gives.
    virtual QStringList openFiles(const QString& filter);
};

// Qt's dialogs over `parent`. A name typed without a suffix takes
// `defaultSuffix` (none when empty) in the single-file dialogs.
class QtEditorDialogs : public EditorDialogs
{
public:
    explicit QtEditorDialogs(QWidget* parent = nullptr, QString defaultSuffix = {})
        : parent_(parent), defaultSuffix_(std::move(defaultSuffix))
    {}
    QString openFile(const QString& filter) override;
    QString saveFile(const QString& proposedName, const QString& filter) override;
    QStringList openFiles(const QString& filter) override;

private:
    QWidget* parent_;
    QString defaultSuffix_;
};

} // namespace lsn
