#include "apps/cli/Cli.h"

#include "CliRun.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <gtest/gtest.h>

namespace lsn {
namespace {

using test::CliRun;
using test::runLsn;

// A two-page courseware with pen points, a picture and voice.
QByteArray sampleCourseware()
{
    MemoryStream events;
    AppendRecord(events, 0, PointerMove{10, 10, 0});
    // The cast is required: `10 + i` is an int that is not a constant, and narrowing it inside
    // braces would not compile.
    for (int i = 0; i < 5; ++i)
        AppendRecord(events, 0, PenPoint{static_cast<qint16>(10 + i), 20, 15, 3, 0, 0});
    AppendRecord(events, 1, SecondMark{1000});
    // Calls after `page()` describe the page added last, so events, audio, duration and resource
    // all belong to page 1, and page 2 has only its title. The tests below count on these exact
    // amounts.
    test::CoursewareBuilder builder;
    builder.page(QStringLiteral("第 1 节"), 800, 500, 12)
        .events(events.bytes())
        .audio(QByteArray(1625 * 2, '\x11'))
        .duration(2)
        .resource(3, "picture bytes")
        .page(QStringLiteral("第 2 节"));
    return builder.bytes();
}

// Every expected number follows from `sampleCourseware`, so a change there has to be carried over
// here.
TEST(LsnTool, InfoJsonDescribesEveryPage)
{
    test::TempDir dir;
    test::writeFile(dir.file("a.lsn"), sampleCourseware());
    const CliRun run = runLsn({"info", "--json", dir.file("a.lsn")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QJsonObject info = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(info["version"].toInt(), 4);
    EXPECT_EQ(info["pageCount"].toInt(), 2);
    EXPECT_FALSE(info["passwordProtected"].toBool());
    EXPECT_EQ(info["canvas"].toObject()["width"].toInt(), 900);
    const QJsonObject page = info["pages"].toArray()[0].toObject();
    EXPECT_EQ(page["title"].toString(), QStringLiteral("第 1 节"));
    EXPECT_EQ(page["width"].toInt(), 800);
    EXPECT_EQ(page["colorIndex"].toInt(), 12);
    EXPECT_EQ(page["duration"].toInt(), 2);
    // With two pages the first blob starts right after the header and both entries: 44 + 2 * 76 =
    // 196.
    EXPECT_EQ(page["blobOffset"].toInt(), 44 + 2 * 76);
    // The voice was given as 1625 * 2 = 3250 bytes, and the count is of those bytes.
    EXPECT_EQ(page["audioBytes"].toInt(), 3250);
    EXPECT_EQ(page["resources"].toInt(), 1);
    EXPECT_EQ(page["resourceIds"].toArray()[0].toInt(), 3);
    // The keys are record kinds written as strings, since JSON object keys cannot be numbers. The
    // five pen points are kind 0; the pointer move and the second mark account for the two single
    // counts.
    EXPECT_EQ(page["eventCounts"].toObject()["0"].toInt(), 5);
    EXPECT_EQ(page["eventCounts"].toObject()["2"].toInt(), 1);
    EXPECT_EQ(page["eventCounts"].toObject()["10"].toInt(), 1);
    // One pointer move of 10 bytes, five pen points of 14 and one second mark of 6 make 86.
    EXPECT_EQ(page["eventBytes"].toInt(), 10 + 5 * 14 + 6);

    const CliRun table = runLsn({"info", dir.file("a.lsn")});
    EXPECT_EQ(table.code, 0);
    EXPECT_TRUE(table.out.contains(QStringLiteral("第 2 节")));
}

// A title is the lesson's own text: shown on a terminal its control
// characters are escapes, and the JSON gives it back exactly.
TEST(LsnTool, TitlesAndNamesReachTheTerminalEscaped)
{
    test::TempDir dir;
    const QString title = QStringLiteral("第\x1b]0;t\x07\n\x1b[2J\x7f节");
    test::CoursewareBuilder builder;
    builder.page(title);
    const QString path = dir.file(QStringLiteral("a\x1b[31m.lsn"));
    test::writeFile(path, builder.bytes());

    const CliRun table = runLsn({"info", path});
    EXPECT_EQ(table.code, 0) << table.err.toStdString();
    EXPECT_TRUE(table.out.contains(QStringLiteral("第\\x1b]0;t\\x07\\n\\x1b[2J\\x7f节")))
        << table.out.toStdString();
    const CliRun json = runLsn({"info", "--json", path});
    EXPECT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonObject page =
        QJsonDocument::fromJson(json.out.toUtf8()).object()["pages"].toArray()[0].toObject();
    EXPECT_EQ(page["title"].toString(), title);
    const CliRun verify = runLsn({"verify", path});
    EXPECT_EQ(verify.code, 0) << verify.err.toStdString();
    EXPECT_TRUE(verify.out.contains(QStringLiteral("a\\x1b[31m.lsn: ok")))
        << verify.out.toStdString();
    for (const CliRun& run : {table, json, verify})
        EXPECT_TRUE(test::terminalSafe(run.out) && test::terminalSafe(run.err))
            << run.out.toStdString() << run.err.toStdString();
}

TEST(LsnTool, BadInputGivesExitTwoWithOneLine)
{
    test::TempDir dir;
    const QByteArray good = sampleCourseware();
    QByteArray blobPastEnd = good;
    qToLittleEndian<quint32>(0x7FFFFFFF, blobPastEnd.data() + 44 + 64);
    QByteArray badBlobKind = good;
    badBlobKind[44 + 2 * 76] = 3; // first record of page 1 gets an unknown kind
    QByteArray badZlib = good;
    badZlib[44 + 2 * 76 + 12 + 4] = static_cast<char>(badZlib[44 + 2 * 76 + 12 + 4] ^ 0xFF);
    QByteArray badTitle = good;
    badTitle[44] = static_cast<char>(0xFF);

    // A page lost says how many of the file's pages are left.
    const QString oneOfTwo = QStringLiteral("(1 of 2 pages readable)");
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString lost;
    } cases[] = {
        {"empty file", QByteArray(), {}},
        {"truncated header", good.left(20), {}},
        {"page count beyond the table", good.left(44 + 76), {}},
        {"blob beyond the file", blobPastEnd, QStringLiteral("(0 of 2 pages readable)")},
        {"unknown blob record kind", badBlobKind, oneOfTwo},
        {"zlib that does not expand", badZlib, oneOfTwo},
        {"title that is not GBK", badTitle, {}},
    };
    for (const auto& c : cases) {
        test::writeFile(dir.file("bad.lsn"), c.bytes);
        const CliRun info = runLsn({"info", "--json", dir.file("bad.lsn")});
        EXPECT_EQ(info.code, 2) << c.name;
        EXPECT_EQ(info.err.count('\n'), 1) << c.name << ": " << info.err.toStdString();
        EXPECT_EQ(info.err.contains(QStringLiteral("pages readable")), !c.lost.isEmpty())
            << c.name << ": " << info.err.toStdString();
        if (!c.lost.isEmpty()) {
            EXPECT_TRUE(info.err.trimmed().endsWith(c.lost))
                << c.name << ": " << info.err.toStdString();
        }
        EXPECT_TRUE(info.out.isEmpty()) << c.name;
        const CliRun verify = runLsn({"verify", dir.file("bad.lsn")});
        EXPECT_EQ(verify.code, 1) << c.name;
    }
    EXPECT_EQ(runLsn({"info", dir.file("missing.lsn")}).code, 2);
    EXPECT_EQ(runLsn({"verify", dir.file("missing.lsn")}).code, 2);
    EXPECT_EQ(runLsn({"frobnicate"}).code, 2);
    EXPECT_EQ(runLsn({}).code, 2);
    EXPECT_EQ(runLsn({"lsnp", dir.file("missing.lsn"), dir.file("x")}).code, 2);
    EXPECT_EQ(runLsn({"mkexe", dir.file("nope"), dir.file("bad.lsn"), dir.file("x")}).code, 2);
    EXPECT_EQ(runLsn({"batch-lsnp", dir.file("nofolder")}).code, 2);
}

// Offsets are counted within the page's event stream and name the start of the faulty record, and
// pages are counted from 1.
TEST(LsnTool, VerifyNamesThePageAndOffsetOfTheFirstFault)
{
    test::TempDir dir;
    MemoryStream events;
    AppendRecord(events, 0, PointerMove{1, 1, 0});
    // The length is given because the zero bytes would end the literal if it were read as a C
    // string. The pointer move before it takes 10 bytes, so this record starts at byte 10.
    events.write("\x07\x00\x00\x00", 4); // kind 7 has no layout
    MemoryStream colours;
    PenPoint bad{5, 5, 0, 2, 0, 0};
    bad.color = 40;
    AppendRecord(colours, 0, bad);

    // The cut case keeps 7 of the pointer move's 10 bytes; the report names byte 0, where that
    // record starts, not byte 7, where the data ends.
    const struct
    {
        const char* name;
        QByteArray events;
        const char* expected;
    } cases[] = {
        {"unknown event kind", events.bytes(), "byte 10"},
        {"colour above the palette", colours.bytes(), "byte 0"},
        {"record cut short", events.bytes().left(7), "byte 0"},
    };
    for (const auto& c : cases) {
        test::CoursewareBuilder builder;
        // The sound first page shows that `verify` goes on past a good page and reports the number
        // of the broken one.
        builder.page("fine").page("broken").events(c.events);
        test::writeFile(dir.file("v.lsn"), builder.bytes());
        const CliRun run = runLsn({"verify", dir.file("v.lsn")});
        EXPECT_EQ(run.code, 1) << c.name;
        EXPECT_TRUE(run.err.contains("page 2")) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.expected)) << c.name << ": " << run.err.toStdString();
    }
    test::writeFile(dir.file("ok.lsn"), sampleCourseware());
    EXPECT_EQ(runLsn({"verify", dir.file("ok.lsn")}).code, 0);
}

// The steps build on each other's files: `a.exe` must exist before `extract` runs, and `back.lsn`
// before the batch is counted.
TEST(LsnTool, DerivedFileCommands)
{
    test::TempDir dir;
    test::CoursewareBuilder builder;
    builder.page("p").password("pw");
    test::writeFile(dir.file("a.lsn"), builder.bytes());
    test::writeFile(dir.file("player"), QByteArray("player program") + QByteArray(4, '\0'));

    EXPECT_EQ(runLsn({"lsnp", dir.file("a.lsn"), dir.file("a.lsnp")}).code, 0);
    // Bytes 12 to 43 are the last 32 of the header, and the copy holds zeros there.
    EXPECT_EQ(test::readFile(dir.file("a.lsnp")).mid(12, 32), QByteArray(32, '\0'));

    EXPECT_EQ(runLsn({"mkexe", dir.file("player"), dir.file("a.lsn"), dir.file("a.exe")}).code, 0);
    // Naming the player itself as the output is refused, so the program being read is not
    // overwritten. The `extract` from `player` below relies on it still carrying no lesson.
    EXPECT_EQ(runLsn({"mkexe", dir.file("player"), dir.file("a.lsn"), dir.file("player")}).code, 2);
    EXPECT_EQ(runLsn({"extract", dir.file("a.exe"), dir.file("back.lsn")}).code, 0);
    EXPECT_EQ(test::readFile(dir.file("back.lsn")), test::readFile(dir.file("a.lsn")));
    EXPECT_EQ(runLsn({"extract", dir.file("player"), dir.file("none.lsn")}).code, 1);

    const CliRun batch = runLsn({"batch-lsnp", dir.path()});
    EXPECT_EQ(batch.code, 0);
    EXPECT_EQ(batch.out.split('\n', Qt::SkipEmptyParts).size(), 2); // a.lsn and back.lsn

    const CliRun digest = runLsn({"digest", "abc"});
    EXPECT_EQ(digest.out, QStringLiteral("ec0405c5aef93e771cd80e0db180b88b\n"));
}

// Help has to work without the file arguments a command otherwise needs, and goes to standard
// output with exit code 0. Wrong usage is one line on the error stream with code 2.
TEST(LsnTool, CommandLineHelpVersionAndPreciseErrors)
{
    test::TempDir dir;
    test::writeFile(dir.file("a.lsn"), sampleCourseware());
    const QString file = dir.file("a.lsn");

    const CliRun version = runLsn({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(version.out.startsWith("lsn ")) << version.out.toStdString();
    for (const char* command : {"info", "verify", "lsnp", "mkexe", "extract", "batch-lsnp",
                                "digest", "render", "voice", "play"}) {
        const CliRun help = runLsn({command, "--help"});
        EXPECT_EQ(help.code, 0) << command;
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: lsn %1").arg(command)))
            << help.out.toStdString();
        EXPECT_TRUE(help.err.isEmpty()) << command;
    }

    const struct
    {
        QStringList args;
        const char* message;
    } errors[] = {
        {{"info"}, "usage: lsn info [options] FILE"},
        {{"info", file, file}, "usage: lsn info"},
        {{"info", "--frob", file}, "Unknown option 'frob' (see lsn info --help)"},
        {{"voice", file, "--page", "x", "-o", dir.file("v.wav")},
         "--page takes a page number counted from 1, not 'x'"},
        {{"play", file, "--page", "2.5"}, "--page takes a page number counted from 1, not '2.5'"},
        {{"voice", file, "--page", "1"}, "give the output with -o"},
    };
    for (const auto& c : errors) {
        const CliRun run = runLsn(c.args);
        EXPECT_EQ(run.code, 2) << c.message;
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

// The whole error line is compared, so each command must use the same wording and the path as
// given.
TEST(LsnTool, FilesThatAreNotCoursewareAreNamedSo)
{
    test::TempDir dir;
    test::writeFile(dir.file("a.lsn"), sampleCourseware());
    test::writeFile(dir.file("passwd.lsn"), "root:x:0:0:root:/root:/bin/bash\n"
                                            "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n");
    const QString bad = dir.file("passwd.lsn");
    const struct
    {
        QStringList args;
        int code;
    } cases[] = {
        {{"info", bad}, 2},
        {{"verify", bad}, 1},
        {{"render", bad, "--page", "1", "-o", dir.file("x.png")}, 2},
        {{"voice", bad, "-o", dir.file("x.wav")}, 2},
        {{"lsnp", bad, dir.file("x.lsnp")}, 2},
    };
    for (const auto& c : cases) {
        const CliRun run = runLsn(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_EQ(run.err, QStringLiteral("lsn: %1: not a courseware file\n").arg(bad));
    }
    EXPECT_FALSE(QFile::exists(dir.file("x.lsnp")));

    // One bad file does not stop the batch: `a.lsn` is still converted and listed, the other is
    // named on the error stream, and the exit code becomes 2.
    const CliRun batch = runLsn({"batch-lsnp", dir.path()});
    EXPECT_EQ(batch.code, 2);
    EXPECT_EQ(batch.out.trimmed(), dir.file("a.lsnp"));
    EXPECT_TRUE(batch.err.contains(QStringLiteral("%1: not a courseware file").arg(bad)))
        << batch.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file("passwd.lsnp")));
}

TEST(LsnTool, PasswordFromStandardInputAndFilesToStandardOutput)
{
    test::TempDir dir;
    test::CoursewareBuilder builder;
    builder.page("p").password("pw");
    test::writeFile(dir.file("a.lsn"), builder.bytes());

    // Runs the tool with buffers in place of standard input and output, and returns the code, the
    // text and the raw bytes. The input is copied because `QBuffer` needs a pointer to an array
    // that is not const.
    const auto runWithIo = [](const QStringList& args, const QByteArray& input) {
        QByteArray inBytes = input;
        QByteArray outBytes;
        QBuffer in(&inBytes);
        QBuffer out(&outBytes);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        QString text, err;
        QTextStream textStream(&text), errStream(&err);
        const int code = cli::run(args, textStream, errStream, {&in, &out});
        return std::make_tuple(code, text, outBytes);
    };
    // The digest equals that of the argument `abc` above, so only the first line is read and its
    // CR LF is left out.
    const auto [digestCode, digest, digestBytes] = runWithIo({"digest"}, "abc\r\nmore\n");
    EXPECT_EQ(digestCode, 0);
    EXPECT_EQ(digest, QStringLiteral("ec0405c5aef93e771cd80e0db180b88b\n"));

    const auto [lsnpCode, lsnpText, copy] = runWithIo({"lsnp", dir.file("a.lsn"), "-"}, {});
    EXPECT_EQ(lsnpCode, 0);
    const QByteArray original = test::readFile(dir.file("a.lsn"));
    EXPECT_EQ(copy.size(), original.size());
    EXPECT_EQ(copy.mid(12, 32), QByteArray(32, '\0'));
    // With the same size and equal bytes from 44 on, the copy can differ from the lesson only in
    // its header.
    EXPECT_EQ(copy.mid(44), original.mid(44));
}

// Sizes keep the page's shape: 800 x 500 into 128 is scaled by 0.16 to 128 x 80, and 300 x 900
// into 256 gives 85.3, so 85 x 256.
TEST(LsnTool, ThumbnailFitsAPageIntoTheSquareAskedFor)
{
    test::TempDir dir;
    test::CoursewareBuilder builder;
    builder.page(QStringLiteral("wide"), 800, 500, 12).page(QStringLiteral("tall"), 300, 900, 39);
    test::writeFile(dir.file("a.lsn"), builder.bytes());
    const QString file = dir.file("a.lsn");
    ASSERT_EQ(runLsn({"render", file, "--page", "1", "-o", dir.file("full.png")}).code, 0);
    // The pages are blank but differ in background colour, so the middle pixel tells which one was
    // drawn. It must not be white, or a plain white picture could pass for page 1.
    const QColor wide = QImage(dir.file("full.png")).pixelColor(400, 250);
    ASSERT_NE(wide, QColor(Qt::white));

    const struct
    {
        QStringList extra;
        QSize size;
        bool widePage;
    } cases[] = {
        {{"--thumbnail", "128"}, {128, 80}, true},              // page 1 unless told
        {{"--thumbnail=256", "--page", "2"}, {85, 256}, false}, // tall: the height fits
        {{"--thumbnail", "1024"}, {800, 500}, true},            // never enlarged
        {{"--thumbnail", "1"}, {1, 1}, true},                   // at least a pixel across
    };
    for (const auto& c : cases) {
        const QString out = dir.file("t.png");
        // Without this, a run that wrote nothing could be judged by the picture of the case
        // before.
        QFile::remove(out);
        const CliRun run = runLsn(QStringList{"render", file, "-o", out} + c.extra);
        ASSERT_EQ(run.code, 0) << run.err.toStdString();
        const QImage image(out);
        EXPECT_EQ(image.size(), c.size) << c.extra.join(' ').toStdString();
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        EXPECT_EQ(middle == wide, c.widePage) << c.extra.join(' ').toStdString();
    }

    test::CoursewareBuilder protectedLesson;
    protectedLesson.page(QStringLiteral("p"), 800, 500, 12).password("pw");
    test::writeFile(dir.file("protected.lsn"), protectedLesson.bytes());
    const CliRun locked = runLsn(
        {"render", dir.file("protected.lsn"), "--thumbnail", "128", "-o", dir.file("x.png")});
    EXPECT_EQ(locked.code, 2);
    EXPECT_TRUE(locked.err.contains("has a password")) << locked.err.toStdString();

    // `-3` must be taken as the option's value, not as another option, to reach this message.
    for (const char* size : {"0", "5000", "-3", "big"}) {
        const CliRun run = runLsn({"render", file, "--thumbnail", size, "-o", dir.file("x.png")});
        EXPECT_EQ(run.code, 2) << size;
        EXPECT_TRUE(run.err.contains("--thumbnail takes")) << run.err.toStdString();
    }
    // Covers the locked lesson as well, since that run was given the same output path.
    EXPECT_FALSE(QFile::exists(dir.file("x.png")));
}

} // namespace
} // namespace lsn
