#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace lsn::player {

// The player's file and folder dialogs, behind one seam so the window's
// logic runs in tests with scripted answers. Every call gives an empty path
// when the user cancels. Filters are in Qt's form (see qtFileFilters).
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual QString openFile(const QString& caption, const QStringList& filters) = 0;
    virtual QString saveFile(const QString& caption, const QString& proposedName,
                             const QStringList& filters) = 0;
    virtual QString chooseFolder(const QString& caption) = 0;
};

// Qt's dialogs over `parent`.
class QtFileChooser : public FileChooser
{
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    QString openFile(const QString& caption, const QStringList& filters) override;
    QString saveFile(const QString& caption, const QString& proposedName,
                     const QStringList& filters) override;
    QString chooseFolder(const QString& caption) override;

private:
    QWidget* parent_;
};

} // namespace lsn::player
