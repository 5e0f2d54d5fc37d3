#pragma once

#include <QString>
#include <optional>

namespace lsn {
class TStreamZLibListV3ListV3;
}

namespace lsn::cli {

// One line saying why `path` cannot be read as a courseware: missing, not a
// file, or a file whose header cannot begin a courseware.
std::optional<QString> coursewareFileProblem(const QString& path);

// Loads page `pageNumber` (counted from 1) of the courseware at `path` into
// `courseware`, reading only the header, the page table and that page, and
// parses it. Gives one line saying what is wrong when it cannot.
std::optional<QString> loadOnePage(const QString& path, int pageNumber,
                                   TStreamZLibListV3ListV3& courseware);

} // namespace lsn::cli
