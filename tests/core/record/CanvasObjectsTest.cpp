#include "CanvasFixture.h"
#include "core/events/PagePictureRecord.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PictureLoader.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace lsn::test {
namespace {

// A picture with a distinct colour in every quarter, so any loss shows.
QImage quarters(QSize size)
{
    // Red changes at half the width, green at half the height, and blue varies by position, so a
    // shift by a single pixel shows as well. In a 30 x 20 picture, (0, 0) is (200, 31, 0) and (15,
    // 10) is (17, 240, 135).
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y,
                           qRgb(x < size.width() / 2 ? 200 : 17, y < size.height() / 2 ? 31 : 240,
                                (x * 7 + y * 3) % 256));
    return image;
}

// Adds picture files and a view of the image records to the canvas fixture. Each test gets its own
// folder and canvas, so file names may repeat between tests.
class CanvasObjectsTest : public CanvasTest
{
protected:
    QString writePicture(const QString& name, const QImage& image, const char* format)
    {
        // A failed save is reported with EXPECT, since the ASSERT macros can't be used in a
        // function that returns a value.
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QString writeBytes(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        // The file closes when it goes out of scope, so the bytes are on disk before the caller
        // uses the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // A page that has been recorded and is stopped now: it has voice.
    void recordOneSecond()
    {
        // The packet must arrive between start and stop: ScriptedCapture drops what is delivered
        // while no handler is set.
        canvas.startRecording();
        clock.advance(1000);
        capture.deliver();
        canvas.stopRecording();
    }
    std::vector<ImageLayerOp> imageOps() const
    {
        // Reads the whole stream again on each call and keeps stream order, so a test can compare
        // the count before an action with the count after it.
        std::vector<ImageLayerOp> ops;
        for (const EventRecord& r : records())
            if (const auto op = r.as<ImageLayerOp>())
                ops.push_back(*op);
        return ops;
    }
    bool hasResource(int id) const { return canvas.page()->GetResource(id) != nullptr; }
    // The window's picture, repainted only where the canvas says it changed.
    void repaint() { canvas.composeInto(shown, canvas.takeDirtyRect()); }

    // Kept from one repaint() to the next. If the canvas failed to report a changed area, the old
    // pixels would stay here and differ from composite().
    QImage shown;

    QTemporaryDir dir;
};

enum class State { Before, Recording, AfterRecording };

// What inserting a picture file appends, in each state of the page.
TEST_F(CanvasObjectsTest, InsertingAPictureFileRecordsItsPlacementByState)
{
    // One row is one insertion. The op column is compared only when a record is expected, while
    // the lossless column is checked in every row.
    struct Case
    {
        State state;
        PictureMode mode;
        int records;   // ImageLayerOp records appended
        quint8 op;     // of the insertion record
        bool lossless; // id above 10000
    };
    const Case cases[] = {
        {State::Before, PictureMode::Compressed, 0, 0, false},
        {State::Recording, PictureMode::Compressed, 1, 0, false},
        {State::Recording, PictureMode::Transparent, 1, 6, false},
        {State::Recording, PictureMode::Lossless, 1, 0, true},
        {State::AfterRecording, PictureMode::Compressed, 1, 0, false},
    };
    for (const Case& c : cases) {
        // The state gives the tens and the mode the units, so a failure in the Recording rows is
        // traced as 10 plus the mode.
        SCOPED_TRACE(int(c.state) * 10 + int(c.mode));
        canvas.setupPage(QSize(200, 150), 39);
        if (c.state == State::AfterRecording)
            recordOneSecond();
        if (c.state == State::Recording)
            canvas.startRecording();
        // Counted after recording has started, so that records written by the start itself are not
        // taken for the insertion's.
        const size_t before = imageOps().size();
        // The only time that passes between the start of recording and the insertion, hence the
        // delay of 40 expected below. In a page that is already stopped the delay is 0.
        clock.advance(40);
        const QString path = writePicture("a.bmp", quarters(QSize(30, 20)), "BMP");
        const PictureInsert inserted = canvas.insertPictureFile(path, c.mode);
        ASSERT_TRUE(inserted);
        EXPECT_EQ(*inserted.id > kLosslessIdOffset, c.lossless);
        EXPECT_TRUE(hasResource(*inserted.id)) << "the engine draws it from the page's resources";
        EXPECT_EQ(canvas.selectedObject(), inserted.id);
        EXPECT_EQ(canvas.tools().toolCode, ToolCode::Select);
        const auto ops = imageOps();
        ASSERT_EQ(int(ops.size() - before), c.records);
        if (c.records == 1) {
            const ImageLayerOp op = ops.back();
            EXPECT_EQ(op.resId, quint16(*inserted.id));
            // With no place given, a picture file lands at (1, 1) in its own size.
            EXPECT_EQ(QRect(op.x, op.y, op.w, op.h), QRect(1, 1, 30, 20));
            EXPECT_EQ(op.op, c.op);
            EXPECT_EQ(op.delay, c.state == State::Recording ? 40 : 0);
        }
        if (c.state == State::Recording)
            canvas.stopRecording();
        // Before recording the insertion appends no record, so the player has nothing to draw the
        // picture from and the comparison is left out.
        EXPECT_TRUE(c.state == State::Before || replaysAsShown());
    }
}

TEST_F(CanvasObjectsTest, LosslessPicturesComeBackUnchangedAndCompressedOnesAsJpeg)
{
    const QImage picture = quarters(QSize(40, 30));
    const QString path = writePicture("p.bmp", picture, "BMP");
    canvas.startRecording();
    const int lossless = *canvas.insertPictureFile(path, PictureMode::Lossless).id;
    const int compressed = *canvas.insertPictureFile(path, PictureMode::Compressed).id;
    canvas.stopRecording();

    TStreamZLibV3* stored = canvas.page()->GetResource(lossless);
    ASSERT_NE(stored, nullptr);
    const QByteArray bytes(stored->data(), stored->size());
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 32) << "32 bits a pixel";
    EXPECT_EQ(decodePicture(bytes, 1 << 20).convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));

    TStreamZLibV3* jpeg = canvas.page()->GetResource(compressed);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_TRUE(QByteArray(jpeg->data(), 3) == QByteArray("\xFF\xD8\xFF"));

    // Reopened from its records and resources, the page shows the lossless
    // picture pixel for pixel (the later compressed one lies over (1,1)
    // too, so move it away first).
    canvas.startRecording();
    canvas.selectObject(compressed);
    canvas.placeSelected(QRect(100, 100, 40, 30));
    canvas.stopRecording();
    const QImage rendered = renderPage(canvas.page(), {});
    EXPECT_EQ(rendered.copy(1, 1, 40, 30).convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(replaysAsShown());
}

// A GIF is stored as its own file, so it animates in the lesson.
TEST_F(CanvasObjectsTest, GifPicturesKeepTheirOwnBytes)
{
    // Two frames of 3 x 2, red then blue.
    const QByteArray gif = QByteArray::fromHex(
        "47494638396103000200f00000ff000000000021f904000a00000021ff0b4e45545343415045322e30"
        "03010000002c0000000003000200000202845f0021f904000a0000002c000000000300020080000"
        "0ff0000000202845f003b");
    const QString path = writeBytes("dot.gif", gif);
    canvas.startRecording();
    // The mode must make no difference for a GIF: both insertions have to store exactly the bytes
    // of the file.
    for (const PictureMode mode : {PictureMode::Compressed, PictureMode::Lossless}) {
        const PictureInsert inserted = canvas.insertPictureFile(path, mode);
        ASSERT_TRUE(inserted);
        TStreamZLibV3* stored = canvas.page()->GetResource(*inserted.id);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(QByteArray(stored->data(), stored->size()), gif);
        EXPECT_EQ(canvas.selectedBounds()->toRect(), QRect(1, 1, 3, 2));
    }
    canvas.stopRecording();
    EXPECT_TRUE(replaysAsShown());
}

// Moves through the selection frame, per kind of object, while recording
// and before it.
TEST_F(CanvasObjectsTest, MovesAppendTheRecordOfTheirLayerKind)
{
    const QString path = writePicture("m.bmp", quarters(QSize(20, 20)), "BMP");
    const QString page = writePicture("page.bmp", quarters(QSize(50, 40)), "BMP");
    canvas.tools().toolCode = ToolCode::Shape;
    canvas.tools().subKind = 5;
    canvas.tools().colorIndex = 13;
    stroke({QPoint(100, 100), QPoint(140, 130)});
    const int pad = canvas.objectTags().back();
    ASSERT_LE(pad, kFirstBlendPadTag);
    const int picture = *canvas.insertPictureFile(path, PictureMode::Compressed).id;
    ASSERT_TRUE(canvas.insertPagePicture(page));

    struct Case
    {
        bool recording;
        int tag;
        std::vector<int> kinds; // appended by one move
    };
    const Case cases[] = {
        {false, picture, {}},  {false, pad, {}},  {false, kPagePictureResId, {}},
        {true, picture, {14}}, {true, pad, {21}}, {true, kPagePictureResId, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        if (c.recording)
            canvas.startRecording();
        const size_t before = records().size();
        canvas.selectObject(c.tag);
        ASSERT_EQ(canvas.selectedObject(), c.tag);
        const QRect to(30, 40, 25, 15);
        canvas.placeSelected(to);
        EXPECT_EQ(canvas.selectedBounds()->toRect(), to);
        const auto r = records();
        const std::vector<EventRecord> appended(r.begin() + qsizetype(before), r.end());
        EXPECT_EQ(kindsOf(appended), c.kinds);
        if (c.kinds == std::vector<int>{14}) {
            EXPECT_EQ(*appended[0].as<ImageLayerOp>(),
                      (ImageLayerOp{quint16(picture), 30, 40, 0, 25, 15, 2}));
        }
        if (c.kinds == std::vector<int>{21}) {
            const Figure f = *appended[0].as<Figure>();
            EXPECT_EQ(f.figureType, 5);
            EXPECT_EQ(f.param, pad);
            EXPECT_EQ(f.op, 2);
            EXPECT_EQ(QRect(QPoint(f.x1, f.y1), QPoint(f.x2 - 1, f.y2 - 1)), to);
        }
        if (c.recording)
            canvas.stopRecording();
    }
}

TEST_F(CanvasObjectsTest, DeletingKeepsTheStoredPictureWhileARecordStillNamesIt)
{
    const QString path = writePicture("d.bmp", quarters(QSize(10, 10)), "BMP");
    struct Case
    {
        State state;
        bool kept;
        int records; // ImageLayerOp records with op 1
    };
    // The picture may leave the page's resources only if no record refers to it. Inserted before
    // recording it has no record, so deleting drops it; in the other rows the insertion record
    // still needs it for replay.
    const Case cases[] = {
        {State::Before, false, 0},
        {State::Recording, true, 1},
        {State::AfterRecording, true, 1}, // its placement was recorded with the voice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        canvas.setupPage(QSize(200, 150), 39);
        // The AfterRecording row records too: its picture is inserted during the recording, which
        // is stopped before the deletion.
        if (c.state != State::Before)
            canvas.startRecording();
        const int id = *canvas.insertPictureFile(path, PictureMode::Compressed).id;
        if (c.state == State::AfterRecording) {
            clock.advance(1000);
            capture.deliver();
            canvas.stopRecording();
        }
        canvas.selectObject(id);
        EXPECT_TRUE(canvas.objectCommands().remove);
        canvas.deleteSelected();
        EXPECT_FALSE(canvas.selectedObject());
        EXPECT_TRUE(canvas.objectTags().empty());
        EXPECT_EQ(hasResource(id), c.kept);
        int deletes = 0;
        // Each matching record adds 1. Op 1 is the deletion, and it must be appended even when the
        // recording has already stopped.
        for (const ImageLayerOp& op : imageOps())
            deletes += op.op == 1 && op.resId == id;
        EXPECT_EQ(deletes, c.records);
        if (c.state == State::Recording)
            canvas.stopRecording();
        EXPECT_TRUE(replaysAsShown());
    }
}

TEST_F(CanvasObjectsTest, RecordingStartsWithTheCurrentPlacementOfEveryObject)
{
    const QString path = writePicture("n.bmp", quarters(QSize(16, 12)), "BMP");
    // The variables are named after what happens to each picture. The insertion order is also the
    // stacking order, which the announced records must follow.
    const int moved = *canvas.insertPictureFile(path, PictureMode::Transparent).id;
    const int gone = *canvas.insertPictureFile(path, PictureMode::Compressed).id;
    const int stays = *canvas.insertPictureFile(path, PictureMode::Lossless).id;
    canvas.selectObject(moved);
    canvas.placeSelected(QRect(60, 70, 32, 24));
    canvas.selectObject(gone);
    canvas.deleteSelected();
    EXPECT_TRUE(imageOps().empty());

    canvas.startRecording();
    // These records come from startRecording() alone. Each surviving object is announced once,
    // where it is now and not where it was inserted: the first was scaled from 16 x 12 to 32 x 24,
    // and the transparent mode shows as op 6.
    const auto ops = imageOps();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0], (ImageLayerOp{quint16(moved), 60, 70, 0, 32, 24, 6}));
    EXPECT_EQ(ops[1], (ImageLayerOp{quint16(stays), 1, 1, 0, 16, 12, 0}));
    EXPECT_FALSE(hasResource(gone));
    canvas.stopRecording();
    EXPECT_TRUE(replaysAsShown());
}

TEST_F(CanvasObjectsTest, PagePictureIsPutFirstWhenThePageIsStored)
{
    const QString path = writePicture("bg.bmp", quarters(QSize(50, 40)), "BMP");
    recordOneSecond();
    ASSERT_TRUE(canvas.insertPagePicture(path));
    canvas.selectObject(kPagePictureResId);
    // One pixel larger than the file each way, so a record that held the picture's own size
    // instead of its placement would fail.
    canvas.placeSelected(QRect(5, 6, 51, 41));
    EXPECT_TRUE(imageOps().empty()) << "the page picture's moves are never recorded";

    canvas.prepareForStore();
    canvas.prepareForStore(); // storing again replaces its record
    const auto r = records();
    ASSERT_FALSE(r.empty());
    // The page already holds a recorded second, yet the page picture's record must come first in
    // the stream, with a time of -1.
    EXPECT_EQ(r[0].time, -1);
    EXPECT_EQ(*r[0].as<ImageLayerOp>(), (ImageLayerOp{kPagePictureResId, 5, 6, 0, 51, 41, 0}));
    EXPECT_EQ(imageOps().size(), 1u);
    EXPECT_TRUE(hasResource(kPagePictureResId));
    EXPECT_TRUE(replaysAsShown());

    canvas.selectObject(kPagePictureResId);
    canvas.deleteSelected();
    // The stores above left a record in the stream, so the deletion is checked after one more
    // store, when both the record and the resource must be gone.
    canvas.prepareForStore();
    EXPECT_TRUE(imageOps().empty());
    EXPECT_FALSE(hasResource(kPagePictureResId));
}

// A page stored before it was ever recorded still opens with its objects.
TEST_F(CanvasObjectsTest, StoringAPageNeverRecordedAnnouncesItsObjects)
{
    const QString path = writePicture("s.bmp", quarters(QSize(16, 12)), "BMP");
    const int id = *canvas.insertPictureFile(path, PictureMode::Compressed).id;
    // No selectObject() is needed, as an inserted picture is selected at once.
    canvas.placeSelected(QRect(20, 30, 16, 12));
    canvas.prepareForStore();
    // The second store must not announce the object again, hence the single record below.
    canvas.prepareForStore();
    const auto ops = imageOps();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0], (ImageLayerOp{quint16(id), 20, 30, 0, 16, 12, 0}));
    EXPECT_TRUE(replaysAsShown());
}

TEST_F(CanvasObjectsTest, PicturesAreLimitedByTheConfiguredSide)
{
    struct Case
    {
        bool limitWidth;
        QSize file;
        QSize placed;
    };
    // The limit of 150 applies to one side only, and the other follows in proportion. By width,
    // 300 x 100 becomes 150 x 50, while 100 x 300 stays as it is because 100 is within the limit.
    // By height, 100 x 300 becomes 50 x 150.
    const Case cases[] = {
        {true, QSize(300, 100), QSize(150, 50)},
        {true, QSize(100, 300), QSize(100, 300)},
        {false, QSize(100, 300), QSize(50, 150)},
    };
    for (const Case& c : cases) {
        canvas.setupPage(QSize(400, 400), 39);
        canvas.setPictureOptions(PictureOptions{c.limitWidth, 150, 85});
        const QString path = writePicture("big.bmp", quarters(c.file), "BMP");
        ASSERT_TRUE(canvas.insertPictureFile(path, PictureMode::Compressed));
        EXPECT_EQ(canvas.selectedBounds()->size().toSize(), c.placed);
    }
}

TEST_F(CanvasObjectsTest, BadPicturesInsertNothingAndSayWhy)
{
    // A bitmap header declaring 60000 x 60000 pixels, with no pixels behind it.
    QByteArray huge;
    {
        // The inner scope ends the buffer before the header bytes it wrote are patched below.
        QBuffer buffer(&huge);
        buffer.open(QIODevice::WriteOnly);
        quarters(QSize(4, 4)).save(&buffer, "BMP");
    }
    // Offsets 18 and 22 hold the width and height in a BMP header, little-endian. The file claims
    // 3.6 billion pixels but carries the data of 4 x 4.
    qToLittleEndian<qint32>(60000, huge.data() + 18);
    qToLittleEndian<qint32>(60000, huge.data() + 22);

    struct Case
    {
        QString path;
        PictureProblem problem;
    };
    const Case cases[] = {
        {dir.filePath("none.jpg"), PictureProblem::Missing},
        {dir.path(), PictureProblem::Missing},
        {writeBytes("junk.jpg", QByteArray("not a picture at all")), PictureProblem::Undecodable},
        {writeBytes("empty.bmp", QByteArray()), PictureProblem::Undecodable},
        {writeBytes("huge.bmp", huge), PictureProblem::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const PictureInsert inserted = canvas.insertPictureFile(c.path, PictureMode::Compressed);
        EXPECT_FALSE(inserted);
        if (c.problem == PictureProblem::TooLarge) // refused either way, never decoded whole
            EXPECT_NE(inserted.problem, PictureProblem::None);
        else
            EXPECT_EQ(inserted.problem, c.problem);
        EXPECT_FALSE(pictureProblemText(c.problem, QStringLiteral("x")).isEmpty());
        EXPECT_FALSE(canvas.insertPagePicture(c.path));
    }
    EXPECT_FALSE(canvas.insertPictureBytes(QByteArray("junk"), QRect(5, 5, 0, 0)));
    EXPECT_FALSE(canvas.insertPictureBytes(huge, QRect(5, 5, 0, 0)));
    // Checked once after all rows, on the same page: no refused picture may leave an object or a
    // resource behind.
    EXPECT_TRUE(canvas.objectTags().empty());
    EXPECT_EQ(canvas.page()->resourceCount(), 0);
}

TEST_F(CanvasObjectsTest, StampedPicturesAreTransparentOnTheirCornerAndPlacedForced)
{
    QImage stamp(10, 10, QImage::Format_ARGB32);
    stamp.fill(Qt::transparent);
    for (int i = 2; i < 8; ++i)
        stamp.setPixel(i, i, qRgb(200, 0, 0));
    const PictureInsert inserted = canvas.insertPicture(stamp, QRect(50, 60, 0, 0));
    ASSERT_TRUE(inserted);
    EXPECT_GT(*inserted.id, kLosslessIdOffset);
    const auto ops = imageOps();
    ASSERT_EQ(ops.size(), 1u) << "only the forced placement passes before recording";
    EXPECT_EQ(ops[0], (ImageLayerOp{quint16(*inserted.id), 50, 60, 0, 10, 10, 2}));
    const QImage page = canvas.composite();
    EXPECT_EQ(page.pixel(55, 65), qRgb(200, 0, 0));
    EXPECT_EQ(page.pixel(51, 61), 0xFFFFFFFF) << "the corner colour is see-through";
}

TEST_F(CanvasObjectsTest, OrderCommandsFollowTheStackAndAreRecordedWhileRecording)
{
    const QString path = writePicture("o.bmp", quarters(QSize(10, 10)), "BMP");
    EXPECT_FALSE(canvas.objectCommands().select);
    const int a = *canvas.insertPictureFile(path, PictureMode::Compressed).id;
    const int b = *canvas.insertPictureFile(path, PictureMode::Compressed).id;
    ObjectCommands on = canvas.objectCommands();
    EXPECT_TRUE(on.select);
    EXPECT_FALSE(on.front) << "b is already on top";
    EXPECT_TRUE(on.back);

    // Fills the window picture before the changes begin. From here a repaint follows each change,
    // so each one's dirty area is tested by itself.
    repaint();
    canvas.startRecording();
    canvas.sendSelectedToBack();
    repaint();
    EXPECT_EQ(canvas.objectTags(), (std::vector<int>{b, a}));
    on = canvas.objectCommands();
    EXPECT_TRUE(on.front);
    EXPECT_FALSE(on.back);
    canvas.bringSelectedToFront();
    repaint();
    EXPECT_EQ(canvas.objectTags(), (std::vector<int>{a, b}));
    const auto ops = imageOps();
    // Starting the recording has already announced both pictures, so only the last two records
    // belong to the commands: op 5 for sending to the back, then op 4 for bringing to the front,
    // both with an empty rectangle.
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[ops.size() - 2], (ImageLayerOp{quint16(b), 0, 0, 0, 0, 0, 5}));
    EXPECT_EQ(ops.back(), (ImageLayerOp{quint16(b), 0, 0, 0, 0, 0, 4}));

    canvas.selectObject(std::nullopt);
    canvas.chooseSelectTool();
    EXPECT_EQ(canvas.selectedObject(), b) << "the topmost object";
    EXPECT_EQ(canvas.tools().toolCode, ToolCode::DefaultMouse);
    // Both pictures cover (1, 1) to (10, 10), so (150, 140) is empty canvas, while (5, 5) hits
    // both and must select the upper one.
    canvas.mousePress(QPoint(150, 140), PointerButton::Left);
    canvas.mouseRelease(QPoint(150, 140), PointerButton::Left);
    EXPECT_FALSE(canvas.selectedObject()) << "a press on empty canvas selects nothing";
    canvas.mousePress(QPoint(5, 5), PointerButton::Left);
    canvas.mouseRelease(QPoint(5, 5), PointerButton::Left);
    EXPECT_EQ(canvas.selectedObject(), b);

    canvas.fillPageWithSelected();
    repaint();
    EXPECT_EQ(canvas.selectedBounds()->toRect(), QRect(0, 0, 200, 150));
    // Returning to the natural size keeps the top left corner, which filling the page had moved to
    // (0, 0).
    canvas.naturalSizeOfSelected();
    repaint();
    EXPECT_EQ(canvas.selectedBounds()->toRect(), QRect(0, 0, 10, 10));
    canvas.selectObject(a);
    // Moves the lower picture away from b and then deletes it, so the areas it leaves must be
    // reported both times.
    canvas.placeSelected(QRect(120, 90, 30, 20));
    repaint();
    canvas.deleteSelected();
    repaint();
    EXPECT_EQ(shown, canvas.composite()) << "repainting what changed shows the page";
    canvas.stopRecording();
    EXPECT_TRUE(replaysAsShown());
}

} // namespace
} // namespace lsn::test
