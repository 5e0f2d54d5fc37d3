#pragma once

#include "core/format/PageSource.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <QFile>
#include <QString>
#include <memory>
#include <optional>

namespace lsn::cli {

// One line saying why `path` cannot be read as a courseware: missing, not a
// file, or a file whose header cannot begin a courseware.
std::optional<QString> coursewareFileProblem(const QString& path);

// Loads page `pageNumber` (counted from 1) of the courseware at `path` into
// `courseware`, reading only the header, the page table and that page, and
// parses it. Gives one line saying what is wrong when it cannot.
std::optional<QString> loadOnePage(const QString& path, int pageNumber,
                                   TStreamZLibListV3ListV3& courseware);

// A courseware's pages read one at a time, as a command reaches them: the
// header and page table are read on open, each page when it is loaded. A
// damaged page is reported and the others can still be loaded.
class CoursewarePages
{
public:
    // Opens the courseware at `path` and reads its page table; gives one line
    // saying what is wrong when it cannot.
    std::optional<QString> open(const QString& path);

    int count() const { return count_; }
    const QString& path() const { return path_; }
    int fileVersion() const { return source_.header().version(); }
    bool hasPassword() const { return source_.header().hasPassword(); }
    // The file's size: what a run over its pages may draw grows with it.
    qint64 fileSize() const { return file_.size(); }

    // Loads and parses one page (0-based); only one page is kept at a time.
    std::optional<QString> load(int index, std::shared_ptr<TStreamZLibListV3>& page);

    PageSource& source() { return source_; }

private:
    QString path_;
    QFile file_;
    PageSource source_{PageSource::Policy::KeepReadable};
    int count_ = 0;
    int loaded_ = -1;
};

} // namespace lsn::cli
