#include "support/HostileFiles.h"

#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/MemoryStream.h"
#include "core/notes/NoteRecords.h"
#include "core/notes/NotesList.h"
#include "core/record/RecordingJournal.h"
#include "support/CoursewareBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QTimeZone>
#include <zlib.h>

namespace lsn::test {

namespace {

constexpr int kRight = HostileFiles::kPage.width() - 1;
constexpr int kBottom = HostileFiles::kPage.height() - 1;

QByteArray lessonOf(const MemoryStream& events)
{
    CoursewareBuilder builder;
    builder
        .page(QStringLiteral("第 1 节"), HostileFiles::kPage.width(), HostileFiles::kPage.height())
        .events(events.bytes())
        .duration(1);
    return builder.bytes();
}

// Corner to corner and back: every point draws the page's diagonal.
void appendDiagonals(MemoryStream& events, int count, quint8 penType)
{
    AppendRecord(events, 0, PointerMove{0, 0, 0});
    for (int i = 0; i < count; ++i) {
        const bool far = i % 2 == 0;
        AppendRecord(
            events, 0,
            PenPoint{qint16(far ? kRight : 0), qint16(far ? kBottom : 0), 0, 255, 3, penType});
    }
}

QByteArray notesFileOf(const QByteArray& stream)
{
    TOnlineNotesV2List notes;
    notes.add();
    notes.entry(0)->notes = stream;
    return notes.fileBytes();
}

JournalHeader journalHeader(const QString& coursewarePath)
{
    JournalHeader header;
    header.programVersion = QStringLiteral("0.1.0");
    header.created = QDateTime::fromMSecsSinceEpoch(1765000000000, QTimeZone::utc());
    header.pageSize = HostileFiles::kPage;
    header.coursewarePath = coursewarePath;
    return header;
}

// A recording of a second or so: a short stroke.
MemoryStream shortStroke()
{
    MemoryStream events;
    appendDiagonals(events, 2, 0);
    return events;
}

// The CRC-32 of `length` zero bytes, without holding them: doubled up from
// a single zero byte.
uLong crcOfZeros(qint64 length)
{
    const Bytef zero = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    uLong power = crc32(0L, &zero, 1); // of 2^bit zero bytes
    qint64 powerLength = 1;
    for (qint64 left = length; left > 0; left >>= 1) {
        if (left & 1)
            crc = crc32_combine(crc, power, z_off_t(powerLength));
        power = crc32_combine(power, power, z_off_t(powerLength));
        powerLength *= 2;
    }
    return crc;
}

void putU32(QByteArray& bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

// Writes `bytes` as `name` into `folder`; its path.
QString put(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

using Case = HostileCase;
using Prepared = HostileCase::Prepared;

// A lesson through the tool: `command` and its options around the lesson.
Case toolCase(const char* name, const char* row, std::function<QByteArray()> lesson,
              QStringList options, bool thumbnail = false)
{
    return {name, row, Case::Program::Tool,
            [lesson, options](const QString& folder) {
                const QString path = put(folder, QStringLiteral("hostile.lsn"), lesson());
                QStringList arguments{options.first(), path};
                for (const QString& option : options.mid(1))
                    arguments << (option.startsWith('@') ? QDir(folder).filePath(option.mid(1))
                                                         : option);
                return Prepared{arguments, {}, {}};
            },
            thumbnail};
}

Case thumbnailCase(const char* name, const char* row, std::function<QByteArray()> lesson)
{
    return toolCase(name, row, std::move(lesson),
                    {QStringLiteral("render"), QStringLiteral("--thumbnail"), QStringLiteral("256"),
                     QStringLiteral("-o"), QStringLiteral("@thumbnail.png")},
                    true);
}

Case pageCase(const char* name, const char* row, std::function<QByteArray()> lesson)
{
    return toolCase(name, row, std::move(lesson),
                    {QStringLiteral("render"), QStringLiteral("--page"), QStringLiteral("1"),
                     QStringLiteral("-o"), QStringLiteral("@page.png")});
}

Case pdfCase(const char* name, const char* row, std::function<QByteArray()> lesson)
{
    return toolCase(
        name, row, std::move(lesson),
        {QStringLiteral("export-pdf"), QStringLiteral("-o"), QStringLiteral("@lesson.pdf")});
}

Case playerCase(const char* name, const char* row, std::function<QByteArray()> lesson)
{
    return {name, row, Case::Program::Player, [lesson](const QString& folder) {
                return Prepared{{put(folder, QStringLiteral("hostile.lsn"), lesson())},
                                {},
                                "drawn from second"};
            }};
}

// The notes over an empty page, drawn by the tool and shown by the player.
Case notesRenderCase(const char* name, const char* row, std::function<QByteArray()> notes)
{
    return {name, row, Case::Program::Tool, [notes](const QString& folder) {
                const QString lesson =
                    put(folder, QStringLiteral("lesson.lsn"), HostileFiles::emptyLesson());
                const QString notesPath = put(folder, QStringLiteral("hostile.lsnn"), notes());
                return Prepared{{QStringLiteral("render"), lesson, QStringLiteral("--page"),
                                 QStringLiteral("1"), QStringLiteral("--notes"), notesPath,
                                 QStringLiteral("-o"), QDir(folder).filePath("page.png")},
                                {},
                                {}};
            }};
}

Case notesPlayerCase(const char* name, const char* row, std::function<QByteArray()> notes)
{
    return {name, row, Case::Program::Player, [notes](const QString& folder) {
                const QString lesson =
                    put(folder, QStringLiteral("lesson.lsn"), HostileFiles::emptyLesson());
                const QString notesPath = put(folder, QStringLiteral("hostile.lsnn"), notes());
                // The notes are opened right after the lesson and laid on a
                // worker: the quit comes while they draw.
                return Prepared{{lesson, notesPath}, {}, "lsnPlay: opened lesson.lsn"};
            }};
}

} // namespace

const std::vector<HostileCase>& HostileFiles::cases()
{
    static const std::vector<HostileCase> all = [] {
        const auto pen = [] { return cornerToCornerSegments(100000, 0); };
        const auto brush = [] { return cornerToCornerSegments(100000, 2); };
        const auto regions = [] { return wholePageRegionMoves(9000); };
        const auto ellipses = [] { return hugeEllipses(20000); };
        const auto clears = [] { return wholePageClears(100000); };
        const auto spray = [] { return sprayPoints(1000000); };
        const auto noteRegions = [] { return notesOfRegionMoves(15000); };
        const auto noteSegments = [] { return notesOfWideSegments(400000); };
        const char* segments = "100,000 wide segments corner to corner";
        const char* moves = "9,000 region lift/move/drop of the whole page";
        const char* notesMoves = "notes: 15,000 region records";
        const char* notesWide = "notes: 400,000 wide segments";
        const char* claim = "a journal chunk claiming 4 GiB";
        std::vector<HostileCase> list = {
            thumbnailCase("pen_segments_thumbnail", segments, pen),
            thumbnailCase("brush_segments_thumbnail", segments, brush),
            pageCase("pen_segments_page", segments, pen),
            pageCase("brush_segments_page", segments, brush),
            playerCase("pen_segments_player", segments, pen),
            thumbnailCase("region_moves_thumbnail", moves, regions),
            pageCase("region_moves_page", moves, regions),
            pdfCase("region_moves_pdf", moves, regions),
            thumbnailCase("huge_ellipses_thumbnail", "20,000 ellipses of 65536 x 65536", ellipses),
            thumbnailCase("page_clears_thumbnail", "100,000 whole-page area clears", clears),
            pdfCase("page_clears_pdf", "100,000 whole-page area clears", clears),
            thumbnailCase("spray_points_thumbnail", "1,000,000 spray points", spray),
            notesRenderCase("notes_region_moves_render", notesMoves, noteRegions),
            notesPlayerCase("notes_region_moves_player", notesMoves, noteRegions),
            notesRenderCase("notes_wide_segments_render", notesWide, noteSegments),
            notesPlayerCase("notes_wide_segments_player", notesWide, noteSegments),
        };
        list.push_back(
            {"journal_claiming_4_gib_recover", claim, Case::Program::Tool,
             [](const QString& folder) {
                 const QString journal = writeJournalClaiming(folder, quint32(0xFFFFFFF0));
                 return Prepared{{QStringLiteral("recover"), journal, QStringLiteral("-o"),
                                  QDir(folder).filePath("recovered.lsn")},
                                 {},
                                 {}};
             }});
        list.push_back(
            {"journal_claiming_4_gib_list", claim, Case::Program::Tool, [](const QString& folder) {
                 const QString state = QDir(folder).filePath("state");
                 writeJournalClaiming(state, quint32(0xFFFFFFF0));
                 return Prepared{{QStringLiteral("recover"), QStringLiteral("--list")},
                                 {QStringLiteral("LSN_STATE_DIR=") + state},
                                 {}};
             }});
        list.push_back({"journal_path_with_escapes_list",
                        "a journal whose courseware path holds a newline and escape bytes",
                        Case::Program::Tool, [](const QString& folder) {
                            const QString state = QDir(folder).filePath("state");
                            writeJournalOfPath(state, hostileCoursewarePath());
                            return Prepared{{QStringLiteral("recover"), QStringLiteral("--list")},
                                            {QStringLiteral("LSN_STATE_DIR=") + state},
                                            {}};
                        }});
        return list;
    }();
    return all;
}

QByteArray HostileFiles::cornerToCornerSegments(int count, quint8 penType)
{
    MemoryStream events;
    appendDiagonals(events, count, penType);
    return lessonOf(events);
}

QByteArray HostileFiles::wholePageRegionMoves(int count)
{
    MemoryStream events;
    appendDiagonals(events, 1, 0);
    for (int i = 0; i < count; ++i) {
        RegionMove move;
        move.right = kPage.width();
        move.bottom = kPage.height();
        move.op = quint8(i % 3);
        AppendRecord(events, 0, move);
    }
    return lessonOf(events);
}

QByteArray HostileFiles::hugeEllipses(int count)
{
    MemoryStream events;
    for (int i = 0; i < count; ++i) {
        EllipseFigure ellipse;
        ellipse.width = 255;
        ellipse.color = 3;
        ellipse.x1 = -32768, ellipse.y1 = -32768, ellipse.x2 = 32767, ellipse.y2 = 32767;
        AppendRecord(events, 0, ellipse, EventKind::EllipseFigure);
    }
    return lessonOf(events);
}

QByteArray HostileFiles::wholePageClears(int count)
{
    MemoryStream events;
    appendDiagonals(events, 1, 0);
    for (int i = 0; i < count; ++i) {
        AreaClear clear;
        clear.op = 1;
        clear.xb = quint16(kPage.width());
        clear.yb = quint16(kPage.height());
        AppendRecord(events, 0, clear);
    }
    return lessonOf(events);
}

QByteArray HostileFiles::sprayPoints(int count)
{
    MemoryStream events;
    // A few points over and over: the file stays small, and every burst
    // still lands on the page.
    constexpr QPoint kSpots[] = {{100, 100}, {4000, 100}, {2048, 1024}, {100, 1900}, {4000, 1900}};
    for (int i = 0; i < count; ++i) {
        const QPoint spot = kSpots[i % 5];
        AppendRecord(events, 0, PenPoint{qint16(spot.x()), qint16(spot.y()), 0, 255, 3, 4});
    }
    return lessonOf(events);
}

QByteArray HostileFiles::manyPagesOfSegments(int pages, int count)
{
    // Pages of the usual size: a video of the largest takes the encoder more
    // memory than a small file's bound allows, and the drawing costs the
    // same (the budgets count pixels, not pages).
    constexpr QSize kUsual(1600, 1000);
    MemoryStream events;
    AppendRecord(events, 0, PointerMove{0, 0, 0});
    for (int i = 0; i < count; ++i) {
        const bool far = i % 2 == 0;
        AppendRecord(events, 0,
                     PenPoint{qint16(far ? kUsual.width() - 1 : 0),
                              qint16(far ? kUsual.height() - 1 : 0), 0, 255, 3, 0});
    }
    // A second's mark after them: a video of the page draws them by its
    // second frame, rather than ending with the first.
    AppendRecord(events, 0, SecondMark{1000});
    CoursewareBuilder builder;
    for (int i = 0; i < pages; ++i)
        builder.page(QStringLiteral("第 %1 节").arg(i + 1), kUsual.width(), kUsual.height())
            .events(events.bytes())
            .duration(1);
    return builder.bytes();
}

std::vector<HostileCase> HostileFiles::manyPageCases(int pages)
{
    const auto lesson = [pages] { return manyPagesOfSegments(pages, 100000); };
    static const char* row = "pages of 100,000 wide segments each";
    return {
        toolCase("many_pages_render_all", row, lesson,
                 {QStringLiteral("render"), QStringLiteral("--all"), QStringLiteral("-o"),
                  QStringLiteral("@pages")}),
        pdfCase("many_pages_pdf", row, lesson),
        toolCase(
            "many_pages_video", row, lesson,
            {QStringLiteral("export-video"), QStringLiteral("-o"), QStringLiteral("@lesson.mp4")}),
    };
}

QByteArray HostileFiles::emptyLesson()
{
    return lessonOf(MemoryStream());
}

QByteArray HostileFiles::notesOfRegionMoves(int count)
{
    QByteArray stream;
    stream += noteRecord(NotePen{0, 0, qint16(kRight), qint16(kBottom), 255, 3, 0});
    for (int i = 0; i < count; ++i) {
        NoteRegion region;
        region.right = kPage.width();
        region.bottom = kPage.height();
        region.op = quint8(i % 3);
        stream += noteRecord(region);
    }
    return notesFileOf(stream);
}

QByteArray HostileFiles::notesOfWideSegments(int count)
{
    QByteArray stream;
    for (int i = 0; i < count; ++i) {
        const bool down = i % 2 == 0;
        stream +=
            noteRecord(NotePen{qint16(down ? 0 : kRight), qint16(down ? 0 : kBottom),
                               qint16(down ? kRight : 0), qint16(down ? kBottom : 0), 255, 3, 0});
    }
    return notesFileOf(stream);
}

QString HostileFiles::writeJournalClaiming(const QString& folder, quint32 claimed)
{
    QString path;
    {
        auto journal = RecordingJournal::create(folder, journalHeader(QString()));
        if (!journal || !journal->sync(shortStroke(), MemoryStream()))
            return {};
        path = journal->path();
    }
    // An append chunk whose payload is all events: their length field, then
    // zeros up to the claimed end, where the audio's length (zero) closes it.
    if (claimed < 8)
        return {};
    QByteArray head;
    head += char(JournalFormat::kAppend);
    head += QByteArray(3, '\0');
    putU32(head, claimed);
    QByteArray eventsLength;
    putU32(eventsLength, claimed - 8);
    head += eventsLength;
    const qint64 zeros = qint64(claimed) - 4; // the events' zeros and the audio's length
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(head.constData()), uInt(head.size()));
    crc = crc32_combine(crc, crcOfZeros(zeros), z_off_t(zeros));
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return {};
    const qint64 chunkAt = file.size();
    if (file.write(head) != head.size() || !file.resize(chunkAt + head.size() + zeros) ||
        !file.seek(chunkAt + head.size() + zeros))
        return {};
    QByteArray tail;
    putU32(tail, quint32(crc));
    if (file.write(tail) != tail.size())
        return {};
    return path;
}

QString HostileFiles::writeJournalOfPath(const QString& folder, const QString& coursewarePath)
{
    auto journal = RecordingJournal::create(folder, journalHeader(coursewarePath));
    if (!journal || !journal->sync(shortStroke(), MemoryStream()))
        return {};
    return journal->path();
}

QString HostileFiles::hostileCoursewarePath()
{
    return QStringLiteral("/home/a/lesson\n  ok\x1b]0;owned\x07\x1b[2J\x1b[31m.lsn");
}

} // namespace lsn::test
