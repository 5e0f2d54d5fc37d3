#pragma once

#include "core/format/StreamZLibListV3.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace lsn {
class Prompter;
}

namespace lsn::authoring {

// The canvas settings a courseware header records (no reader uses them).
struct CanvasProperty
{
    QSize size{900, 600};
    int colorIndex = 39;
};

// Opening and saving the document's courseware file, with the messages
// that go with them. The document's pages belong to their canvases; this
// class only keeps the file name and the password of the open document.
class DocumentFiles
{
public:
    // The dialogs' filters, in Qt's form.
    static QString openFilter();
    static QString saveFilter();
    // The name a first save proposes: "课件" + yyyy_mm_dd_hh_nn_ss + ".lsn".
    static QString proposedName(const QDateTime& now);
    static QString saveFailedText(const QString& reason);
    // What an open that stopped at a damaged page says: `opened` of the
    // `listed` pages came.
    static QString droppedPagesText(int opened, int listed);

    explicit DocumentFiles(Prompter& prompter) : prompter_(prompter) {}

    // The file the document was last opened from or saved to; empty for a
    // new document.
    QString fileName() const { return fileName_; }
    QString password() const { return password_; }
    void setPassword(const QString& password) { password_ = password.trimmed(); }
    // A new document: no file, no password.
    void reset();
    // The name the next save writes to, for a document not saved yet.
    void adoptFileName(const QString& path) { fileName_ = path; }
    // Where a save dialog starts: the document's file, else the file a
    // shortened lesson was opened from (the dialog asks before replacing
    // it), else proposedName(now) in the dialog's own folder.
    QString proposedSavePath(const QDateTime& now) const;

    // Opens `path` for editing with the password and version rules. On
    // success gives every page, parsed, and adopts the file name and the
    // password typed; on any refusal (the message was shown) gives nothing
    // and the open document's name and password stay as they were. A page
    // that does not expand ends the open with a message: the pages before
    // it are given, and the document gets no file name, so that a save asks
    // where to write the shortened lesson.
    std::vector<std::shared_ptr<TStreamZLibListV3>> open(const QString& path);
    // Told after each page an open has read or a save has written, with
    // the page count, for a progress display; may be empty.
    std::function<void(int done, int total)> pageProgress;
    // The page count a courseware file's header gives; 0 for a file that
    // cannot be read.
    static int pagesInFile(const QString& path);
    // The last open stopped at a damaged page.
    bool lastOpenPartial() const { return lastOpenPartial_; }

    // Writes `pages` to `path`, replacing the file only once the whole new
    // file is written: a failed save leaves the old file as it was and says
    // so. On success the path becomes the document's file name.
    bool save(const QString& path, const std::vector<std::shared_ptr<TStreamZLibListV3>>& pages,
              const CanvasProperty& canvas);

private:
    Prompter& prompter_;
    QString fileName_;
    QString password_;
    QString openedFrom_; // the last file opened, whole or not
    bool lastOpenPartial_ = false;
};

} // namespace lsn::authoring
