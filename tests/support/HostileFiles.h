#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <vector>

namespace lsn::test {

// One hostile file and the command it goes through.
struct HostileCase
{
    enum class Program {
        Tool,   // lsn with `arguments`
        Player, // the player on `arguments` (the lesson, then its notes), quit once
                // `cue` shows in its trace
    };
    struct Prepared
    {
        QStringList arguments;
        QStringList environment; // NAME=VALUE entries added to the child's
        QByteArray cue;          // the player's trace line that says it is drawing
    };

    const char* name;
    const char* row; // the kind of file, as the measurements name it
    Program program;
    // Writes the case's files into `folder`; what to run on them.
    std::function<Prepared(const QString& folder)> prepare;
    // A thumbnail: the file manager's case, with its own tighter target.
    bool thumbnail = false;
};

// Small files that ask the programs for an unbounded amount of work: a few
// kilobytes of records, each drawing across the largest page, or a journal
// whose chunk claims gigabytes. Built with the project's own writers, so the
// files are well formed and only their demands are hostile. Shared by the
// hostile-file tests and their benchmark.
class HostileFiles
{
public:
    // The largest page a lesson shows at 1:1.
    static constexpr QSize kPage{4096, 2048};

    // `count` pen points alternating between opposite corners of the page,
    // each a segment of width 255 (`penType` 0 ballpoint, 1 and 2 brushes,
    // 3 fountain pen).
    static QByteArray cornerToCornerSegments(int count, quint8 penType = 0);
    // Lift, move and drop of the whole page's ink, `count` records in all,
    // over a page drawn once corner to corner.
    static QByteArray wholePageRegionMoves(int count);
    // Ellipses of 65536 x 65536 pixels at width 255.
    static QByteArray hugeEllipses(int count);
    // Erasing the whole page, `count` times.
    static QByteArray wholePageClears(int count);
    // Spray points over the page (a few spots, sprayed again and again).
    static QByteArray sprayPoints(int count);

    // A lesson of `pages` pages of 1600 x 1000, each `count` wide segments
    // corner to corner (a few hundred bytes a page), then a second's mark.
    static QByteArray manyPagesOfSegments(int pages, int count);

    // A lesson of one empty page of kPage, to show notes over.
    static QByteArray emptyLesson();
    // Notes files (.lsnn) for emptyLesson's page: region lift, move and drop
    // of the whole page; segments of width 255 corner to corner.
    static QByteArray notesOfRegionMoves(int count);
    static QByteArray notesOfWideSegments(int count);

    // Writes into `folder` a journal of a real recording whose second chunk
    // claims `claimed` bytes; the file is extended to hold them, sparse, so
    // it takes no disk. Its checksums are right: only the size is hostile.
    // The journal's path, or empty when it could not be written.
    static QString writeJournalClaiming(const QString& folder, quint32 claimed);
    // Writes into `folder` a whole journal whose courseware path is `path`.
    static QString writeJournalOfPath(const QString& folder, const QString& path);
    // A courseware path holding a line break and terminal control sequences
    // (a window title, a screen clear, a bell).
    static QString hostileCoursewarePath();

    // Every case: each file above through each command that met it.
    static const std::vector<HostileCase>& cases();
    // manyPagesOfSegments(`pages`, 100000) through the whole-lesson commands:
    // render --all, export-pdf, export-video.
    static std::vector<HostileCase> manyPageCases(int pages);
};

} // namespace lsn::test
