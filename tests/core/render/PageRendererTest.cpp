#include "core/render/PageRenderer.h"

#include "InterpreterFixture.h"
#include "core/render/PdfExport.h"
#include "support/Colors.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QDir>
#include <random>

namespace lsn::test {
namespace {

// A two-frame 1 x 1 GIF: red, then black.
QByteArray twoFrameGif()
{
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0, 0, 0, 0, 0,
        // Loop forever.
        0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0, 0x21,
        0xF9, 4, 0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x21, 0xF9, 4,
        0, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 1, 0, 0x3B};
    // The length is passed because the data holds zero bytes, at which a plain C string would end.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST_F(InterpreterTest, AnimatedPicturesPlayOnTheirLayer)
{
    addResource(3, twoFrameGif());
    add(imageOp(0, 3, 10, 10, 40, 40));
    add(imageOp(1, 3), 1);
    interpreter.setProfile(PlaybackProfile::timedPlayer(4));
    interpreter.setupPage(page, PageSetup::of(*page, 0, 4, SetupMode::Timed));
    // Applies one record at a time, so that the layer can be examined between placing the picture
    // and removing it. play() would run through both.
    interpreter.applyRecord(true);
    EXPECT_EQ(interpreter.animatedPictureCount(), 1);
    EXPECT_EQ(shownAt(30, 30), kRed); // the first frame, stretched
    interpreter.applyRecord(true);
    EXPECT_EQ(interpreter.animatedPictureCount(), 0);
    // The layer carries the resource id as its tag.
    EXPECT_EQ(surface.findByTag(3), nullptr);
}

// Damaged records stay harmless: colours past the palette, coordinates far
// off the page, rectangles of absurd size.
TEST_F(InterpreterTest, DamagedRecordsStayWithinThePage)
{
    add(moveTo(-30000, -30000));
    add(pen(30000, 30000, 255, 200));
    add(box(0, -32768, -32768, 32767, 32767, 250), 0, EventKind::EllipseFigure);
    // The corners are also in reverse order vertically, and INT_MAX - INT_MIN does not fit an int,
    // so sizes worked out in plain int would overflow.
    Figure huge = figure(4, INT_MIN, INT_MAX, INT_MAX, INT_MIN, 99);
    huge.param = 7;
    add(huge);
    Figure highlight = figure(5, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 99);
    highlight.param = -20;
    add(highlight);
    add(imageOp(0, 1, -32768, -32768, 32767, 32767));
    RegionMove lift;
    lift.left = INT_MIN, lift.top = INT_MIN, lift.right = INT_MAX, lift.bottom = INT_MAX;
    add(lift);
    playTimed();
    for (int i = 0; i < surface.layerCount(); ++i) {
        const QImage& bitmap = surface.layerAt(i)->image();
        // Widened to 64 bits before multiplying, so that the check itself cannot overflow.
        EXPECT_LE(qint64(bitmap.width()) * bitmap.height(), surface.layerPixelCap());
    }
    // The highlight's param of -20 serves as its layer's tag, and the layer is cut to the page in
    // spite of the huge rectangle.
    EXPECT_EQ(surface.findByTag(-20)->image().size(), QSize(kWidth, kHeight));
}

// Random streams, mostly of known kinds with damaged bodies. Each record is
// read within its own bytes, so the paced replay, the fast one and a seek
// over the whole stream walk the same records to the end, the seek shows
// what the records drawn one at a time show, and no record changes the
// page's size.
TEST_F(InterpreterTest, RandomStreamsNeverEscapeTheirRecord)
{
    std::mt19937 random(7);
    const auto replay = [this](bool fast) {
        interpreter.setProfile(PlaybackProfile::timedPlayer(fileVersion));
        interpreter.setObjectFolder(objects.path());
        interpreter.setupPage(page, PageSetup::of(*page, 0, fileVersion, SetupMode::Timed));
        qint64 applied = 0;
        while (interpreter.applyRecord(fast))
            ++applied;
        EXPECT_TRUE(interpreter.atEnd());
        return applied;
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        newPage(120, 90);
        QByteArray bytes(1 + int(random() % 3000), '\0');
        for (char& b : bytes)
            b = char(random() % 24); // mostly known kinds
        page->EventStream->assign(bytes);
        const qint64 records = replay(false);
        EXPECT_EQ(shown().size(), QSize(120, 90));
        EXPECT_EQ(replay(true), records);
        const QImage oneByOne = shown();
        interpreter.setupPage(page, PageSetup::of(*page, 0, fileVersion, SetupMode::Timed));
        EXPECT_EQ(interpreter.fastForward(page->EventStream->size()), records);
        EXPECT_TRUE(interpreter.atEnd());
        EXPECT_EQ(shown(), oneByOne);
        playInstant();
        EXPECT_EQ(shown().size(), QSize(120, 90));
    }
}

TEST_F(InterpreterTest, RenderedPageStopsBeforeTheSecond)
{
    add(moveTo(10, 10), 0);
    add(pen(60, 10, 3, 16), 1);
    add(moveTo(10, 50), 2);
    add(pen(60, 50, 3, 16), 3);
    for (const SetupMode mode : {SetupMode::Timed, SetupMode::Instant}) {
        PageRenderOptions options;
        options.mode = mode;
        // Records of second 3 itself are left out: the stroke of second 1 shows, and the one of
        // second 3 does not.
        options.second = 3;
        const QImage partial = renderPage(page, options);
        EXPECT_EQ(partial.pixel(30, 10), kRed);
        EXPECT_EQ(partial.pixel(30, 50), kWhite);
        // An empty second means the whole page.
        options.second.reset();
        const QImage whole = renderPage(page, options);
        EXPECT_EQ(whole.size(), QSize(kWidth, kHeight));
        EXPECT_EQ(whole.pixel(30, 50), kRed);
        // No pointer: only the two strokes differ from the page.
        EXPECT_EQ(inkBounds(whole, kWhite), QRect(QPoint(9, 9), QPoint(61, 51)));
    }
}

// A PDF export stopped (the program closing) as it reaches a page that would
// take minutes to draw: the page ends early, the export ends as cancelled
// and leaves no file.
TEST(PdfExportStop, AStopEndsThePageAndLeavesNoFile)
{
    TempDir dir;
    std::stop_source closing;
    PdfExportOptions options;
    options.stop = closing.get_token();
    const auto section = [&](int n) {
        PdfSection source;
        source.pageIndex = n;
        source.page = std::make_shared<TStreamZLibListV3>();
        source.page->ensureStreams();
        source.page->Entry.setWidth(4096);
        source.page->Entry.setHeight(2048);
        source.page->EventStream->assign(heavyPenEvents(200000));
        closing.request_stop();
        return source;
    };
    const PdfExportResult result = exportPdf(dir.file("heavy.pdf"), 1, section, options);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

} // namespace
} // namespace lsn::test
