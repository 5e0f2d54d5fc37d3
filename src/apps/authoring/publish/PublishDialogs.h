#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace lsn::authoring {

// What the document properties dialog shows and edits.
struct DocumentProperties
{
    QString fileName; // shown only; empty for a lesson not saved yet
    int pageCount = 0;
    QString password; // the document password, blanks trimmed; empty: none
};

// The dialogs of handing a lesson on behind one seam, so the commands run in
// tests with scripted answers. Empty or nothing means cancelled.
class PublishDialogs
{
public:
    virtual ~PublishDialogs() = default;
    // The document properties dialog; the edited values on "确定".
    virtual std::optional<DocumentProperties> editProperties(const DocumentProperties& current) = 0;
    // A folder chosen under `caption`.
    virtual QString chooseFolder(const QString& caption) = 0;
};

// Qt's dialogs over `parent`.
class QtPublishDialogs : public PublishDialogs
{
public:
    explicit QtPublishDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<DocumentProperties> editProperties(const DocumentProperties& current) override;
    QString chooseFolder(const QString& caption) override;

private:
    QWidget* parent_;
};

} // namespace lsn::authoring
