#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace lsn::authoring {

// The emoticon box: a small tool window with one button per picture of a
// folder of emoticons. Choosing one hands its file to the window, which
// stamps it on the canvas at every click until another tool is chosen.
class EmoticonBox : public QWidget
{
    Q_OBJECT

public:
    // Fills `folder` with the program's own emoticons (drawn here, 32 x 32
    // PNG) where they are missing; gives the picture files of the folder,
    // sorted by name. Empty when the folder cannot be written or read.
    static QStringList provide(const QString& folder);

    EmoticonBox(const QString& folder, QWidget* parent = nullptr);
    QStringList files() const { return files_; }

signals:
    void chosen(const QString& file);

private:
    QStringList files_;
};

} // namespace lsn::authoring
