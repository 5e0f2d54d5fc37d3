#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace lsn::cli {

struct PageInspection
{
    QString title;
    bool titleValid = true; // the title bytes are valid code page 936 text
    qint32 width = 0;
    qint32 height = 0;
    int colorIndex = 0;
    int duration = 0;
    quint32 blobOffset = 0;
    quint32 blobSize = 0;
    qint64 audioBytes = 0;
    QList<qint32> resourceIds;
    std::map<int, int> eventCounts;
    qint64 eventBytes = 0;
    // The first fault of this page, worded for a person, naming byte offsets.
    std::optional<QString> fault;
    // The page's blob was read and parsed whole: the programs open it as
    // it is (a fault in its records or title aside).
    bool readable = false;
    // Faults the replay of the page went past (records skipped), one line each.
    QStringList diagnostics;
};

struct CoursewareInspection
{
    int version = 0;
    int pageCount = 0;
    bool passwordProtected = false;
    int canvasWidth = 0;
    int canvasHeight = 0;
    int canvasColorIndex = 0;
    QList<PageInspection> pages;

    int readablePages() const;
};

struct InspectionResult
{
    std::optional<CoursewareInspection> courseware;
    // Why the file as a whole could not be read (missing, too old, damaged header or table).
    QString error;
};

// Reads a courseware one page at a time (only one page is in memory at
// once), parsing every page blob and walking every event record; with
// `replay` also draws every page that could be read.
InspectionResult inspectCourseware(const QString& path, bool replay = false);

} // namespace lsn::cli
