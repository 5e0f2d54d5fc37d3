// Damaged and hostile lessons, each built here from a few hundred bytes (the
// compression bombs generated, never stored), run through the lsn tool as a
// child process under an address-space limit: every one must end cleanly,
// with a message where something was refused.
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/CoursewareLayout.h"
#include "core/format/StreamZLibListV3.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

namespace lsn {
namespace {

constexpr rlim_t kMemoryLimit = rlim_t(1536) << 20;

// A GIF of two 1 x 1 frames on a logical screen of `side` x `side`.
QByteArray twoFrameGif(quint16 side)
{
    const auto lo = static_cast<unsigned char>(side & 0xFF);
    const auto hi = static_cast<unsigned char>(side >> 8);
    const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', lo, hi, lo, hi, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
        // Loop forever.
        0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0, 0x21,
        0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x21, 0xF9, 4,
        0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 1, 0, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

QByteArray plainPng(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A zlib stream of `size` zero bytes, made without holding them.
QByteArray zeroBomb(qint64 size)
{
    z_stream zs{};
    deflateInit(&zs, Z_BEST_COMPRESSION);
    static const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char chunk[1 << 16];
    for (qint64 left = size; left >= 0;) {
        const qint64 step = std::min<qint64>(left, zeros.size());
        left -= step;
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        zs.avail_in = uInt(step);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(chunk);
            zs.avail_out = sizeof chunk;
            deflate(&zs, flush);
            out.append(chunk, qsizetype(sizeof chunk - zs.avail_out));
        } while (zs.avail_out == 0);
        if (left == 0)
            break;
    }
    deflateEnd(&zs);
    return out;
}

// One page record as stored in a blob.
QByteArray record(PageRecordKind kind, qint32 id, const QByteArray& payload, int extra = 0)
{
    PageRecordHeader header;
    header.setKind(quint8(kind));
    header.setId(id);
    header.setSize(quint32(payload.size()));
    return QByteArray(header.data(), header.kSize) + QByteArray(extra, '\0') + payload;
}

QByteArray packed(const QByteArray& plain)
{
    return qCompress(plain, 9).mid(4); // qCompress prefixes the plain size
}

// A courseware whose page table is written as given: `offsets` empty lays
// the blobs out one after another, as the writer does.
QByteArray coursewareOf(const QList<QByteArray>& blobs, QSize pageSize = {900, 600},
                        QList<quint32> offsets = {}, QList<quint32> sizes = {})
{
    CoursewareHeader header;
    header.setPageCount(quint8(offsets.isEmpty() ? blobs.size() : offsets.size()));
    header.setSignature();
    header.setVersion(4);
    QByteArray file(header.data(), header.kSize);
    quint32 offset = quint32(header.kSize + PageEntry::kSize * header.pageCount());
    for (int i = 0; i < header.pageCount(); ++i) {
        PageEntry entry;
        entry.setTitle(QStringLiteral("第 %1 节").arg(i + 1));
        entry.setWidth(pageSize.width());
        entry.setHeight(pageSize.height());
        entry.setColorIndex(39);
        entry.setDuration(1);
        entry.setBlobOffset(offsets.isEmpty() ? offset : offsets[i]);
        entry.setBlobSize(sizes.isEmpty() ? quint32(blobs[i].size()) : sizes[i]);
        offset += entry.blobSize();
        file += QByteArray(entry.data(), entry.kSize);
    }
    for (const QByteArray& blob : blobs)
        file += blob;
    return file;
}

// A page of the given events and pictures.
QByteArray pageBlob(const MemoryStream& events, const QList<std::pair<int, QByteArray>>& pictures)
{
    QByteArray blob = record(PageRecordKind::Events, -1, packed(events.bytes()));
    for (const auto& [id, bytes] : pictures)
        blob += record(PageRecordKind::Resource, id, packed(bytes));
    return blob;
}

ImageLayerOp insert(int resId, int x, int y, int w, int h)
{
    ImageLayerOp op;
    op.resId = quint16(resId);
    op.x = qint16(x), op.y = qint16(y), op.w = qint16(w), op.h = qint16(h);
    return op;
}

QByteArray picturesInsertedTimes(const QByteArray& picture, int times)
{
    MemoryStream events;
    for (int i = 0; i < times; ++i)
        AppendRecord(events, 0, insert(7, i % 300, i % 200, 500, 400));
    return coursewareOf({pageBlob(events, {{7, picture}})});
}

QByteArray highlights(int count)
{
    MemoryStream events;
    for (int i = 0; i < count; ++i) {
        Figure f;
        f.figureType = 5;
        f.param = i + 1;
        f.x2 = 900, f.y2 = 600, f.color = 5;
        AppendRecord(events, 0, f);
    }
    return coursewareOf({pageBlob(events, {})});
}

QByteArray farLines(quint8 style, int count)
{
    MemoryStream events;
    for (int i = 0; i < count; ++i) {
        LineFigure line;
        line.style = style;
        line.width = 255;
        line.color = 3;
        line.x1 = -32768, line.y1 = -32768, line.x2 = 32767, line.y2 = 32767;
        AppendRecord(events, 0, line);
    }
    return coursewareOf({pageBlob(events, {})});
}

QByteArray restartingGif()
{
    MemoryStream events;
    AppendRecord(events, 0, insert(9, 10, 10, 200, 200));
    return coursewareOf({pageBlob(events, {{9, twoFrameGif(65535)}})});
}

const QByteArray& bomb()
{
    static const QByteArray bytes = zeroBomb(qint64(90) << 20);
    return bytes;
}

QByteArray bombInEverySlot()
{
    return coursewareOf({record(PageRecordKind::Background, -3, bomb()) +
                         record(PageRecordKind::Logo, -4, bomb(), LogoPlacementRecord::kSize) +
                         record(PageRecordKind::Events, -1, bomb()) +
                         record(PageRecordKind::Audio, -2, bomb())});
}

QByteArray pagesSharingOneBlob()
{
    const QByteArray blob = record(PageRecordKind::Events, -1, zeroBomb(qint64(14) * 10000000));
    const quint32 at = quint32(CoursewareHeader::kSize + PageEntry::kSize * 255);
    return coursewareOf({blob}, {900, 600}, QList<quint32>(255, at),
                        QList<quint32>(255, quint32(blob.size())));
}

QByteArray hugePage()
{
    MemoryStream events;
    AppendRecord(events, 0, PointerMove{10, 10, 0});
    AppendRecord(events, 0, PenPoint{400, 300, 0, 5, 3, 0});
    return coursewareOf({pageBlob(events, {})}, {INT_MAX, INT_MAX});
}

// The largest page with ink and a text in a huge font: the PDF export draws
// it twice (with and without its text) and compares the two.
QByteArray hugePageWithText()
{
    MemoryStream events;
    AppendRecord(events, 0, PenPoint{400, 300, 0, 5, 3, 0});
    TextBlock text;
    text.x = 100;
    text.y = 100;
    text.text = QStringLiteral("字\r\n字\r\n字");
    text.fontSize = 1500;
    AppendRecord(events, 0, text);
    return coursewareOf({pageBlob(events, {})}, {INT_MAX, INT_MAX});
}

QByteArray longVoice()
{
    // 40,000 seconds of voice: more than the signed 16-bit time index counts.
    return coursewareOf({record(PageRecordKind::Events, -1, packed({})) +
                         record(PageRecordKind::Audio, -2, zeroBomb(qint64(40000) * 1625))});
}

struct ToolRun
{
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString err;
};

// A sanitizer build reserves terabytes of address space for its shadow
// memory at start, so an address-space limit would stop the tool before it
// runs; there the sanitizer's own checks stand in for the limit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCanLimitAddressSpace = false;
#else
constexpr bool kCanLimitAddressSpace = true;
#endif

void limitMemory(QProcess& process)
{
    if (!kCanLimitAddressSpace)
        return;
    process.setChildProcessModifier([] {
        const rlimit limit{kMemoryLimit, kMemoryLimit};
        setrlimit(RLIMIT_AS, &limit);
    });
}

ToolRun runLimited(const QStringList& args)
{
    QProcess process;
    limitMemory(process);
    process.start(QStringLiteral(LSN_TOOL), args);
    process.waitForFinished(-1);
    return {process.exitStatus(), process.exitCode(),
            QString::fromUtf8(process.readAllStandardError())};
}

#ifdef LSN_PLAYER
// The player opens the lesson and plays its first section for two seconds
// by its own clock (the trace reports the time twice a second); it must
// still be running then, and is stopped by us.
void playLimited(const QString& lesson, const test::TempDir& dir)
{
    QProcess player;
    limitMemory(player);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"run", "config", "data", "home"}) {
        QDir().mkpath(dir.file(QString::fromLatin1(folder)));
        QFile::setPermissions(dir.file(QString::fromLatin1(folder)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    env.insert("XDG_RUNTIME_DIR", dir.file("run"));
    env.insert("LSN_CONFIG_DIR", dir.file("config"));
    env.insert("XDG_DATA_HOME", dir.file("data"));
    env.insert("HOME", dir.file("home"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LSN_PLAYER_AUDIO", "silent");
    env.insert("LSN_PLAYER_TRACE", "1");
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::MergedChannels);
    player.start(QStringLiteral(LSN_PLAYER), {lesson});
    player.waitForStarted(-1);
    QByteArray trace;
    const auto played = [&trace] {
        const qsizetype drawn = trace.indexOf("drawn from second");
        return drawn >= 0 && trace.mid(drawn).count("elapsed") >= 4;
    };
    while (!played() && player.state() == QProcess::Running) {
        player.waitForReadyRead(-1);
        trace += player.readAll();
    }
    EXPECT_EQ(player.state(), QProcess::Running) << trace.constData();
    EXPECT_TRUE(trace.contains("section 1 of")) << trace.constData();
    player.kill();
    player.waitForFinished(-1);
}
#endif

struct HostileCase
{
    const char* name;
    QByteArray (*fixture)();
    const char* command; // render, info, verify, voice or export-pdf
    int exitCode;
    const char* message; // part of the line on standard error; empty for none
    bool player = true;  // the player opens it and plays it through too
};

class HostileLesson : public ::testing::TestWithParam<HostileCase>
{};

TEST_P(HostileLesson, EndsCleanlyWithinBoundedMemory)
{
    const HostileCase& c = GetParam();
    test::TempDir dir;
    const QString lesson = dir.file("hostile.lsn");
    test::writeFile(lesson, c.fixture());
    // LSN_KEEP_HOSTILE=DIR keeps the fixtures, for measuring the tools on them.
    if (const QByteArray keep = qgetenv("LSN_KEEP_HOSTILE"); !keep.isEmpty())
        QFile::copy(lesson, QDir(QString::fromLocal8Bit(keep)).filePath(c.name + QString(".lsn")));
    const QString command = QString::fromLatin1(c.command);
    QStringList args{command, lesson};
    if (command == "render")
        args << "--all"
             << "-o" << dir.file("pages");
    else if (command == "voice")
        args << "-o" << dir.file("voice.wav");
    else if (command == "export-pdf")
        args << "-o" << dir.file("lesson.pdf");
    const ToolRun run = runLimited(args);
    ASSERT_EQ(run.status, QProcess::NormalExit) << run.err.toStdString();
    EXPECT_EQ(run.code, c.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    if (command == "render" && c.exitCode == 0) {
        EXPECT_FALSE(QImage(dir.file("pages/1.png")).isNull());
    }
#ifdef LSN_PLAYER
    if (c.player)
        playLimited(lesson, dir);
#endif
}

const HostileCase kCases[] = {
    {"gif_that_restarts_itself", restartingGif, "render", 0, ""},
    {"thousands_of_highlights", [] { return highlights(2000); }, "render", 0, ""},
    {"one_png_inserted_500_times", [] { return picturesInsertedTimes(plainPng(2048), 500); },
     "render", 0, ""},
    {"large_gif_inserted_50_times", [] { return picturesInsertedTimes(twoFrameGif(2000), 50); },
     "render", 0, ""},
    {"bomb_in_every_slot_info", bombInEverySlot, "info", 2, "limit of 256 MiB"},
    {"bomb_in_every_slot_render", bombInEverySlot, "render", 2, "limit of 256 MiB", false},
    {"pages_sharing_one_blob", pagesSharingOneBlob, "verify", 1, "right after the previous one"},
    {"far_wavy_lines", [] { return farLines(4, 2000); }, "render", 0, ""},
    {"far_dashed_lines", [] { return farLines(0, 300); }, "render", 0, "", false},
    {"far_arrows", [] { return farLines(6, 300); }, "render", 0, "", false},
    {"far_pen_lines", [] { return farLines(1, 300); }, "render", 0, "", false},
    {"page_of_int_max_a_side", hugePage, "render", 0, "is shown at 2896 x 2896"},
    {"huge_page_with_text_as_pdf", hugePageWithText, "export-pdf", 0, "", false},
    {"voice_past_the_time_index", longVoice, "voice", 2, "longer than a page's voice can be"},
};

INSTANTIATE_TEST_SUITE_P(Table, HostileLesson, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace lsn
