#include "EditorTestSupport.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/EmoticonBox.h"
#include "apps/authoring/widgets/SelectionFrame.h"
#include "core/events/EventBodies.h"
#include "core/events/PagePictureRecord.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/render/PageRenderer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::SelectionFrame;
using authoring::TmainForm;

// Vertical stripes four pixels wide, starting with orange: x = 0 to 3 is orange, 4 to 7 blue, then
// orange again. Colour does not depend on y.
QImage stripes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x / 4) % 2 ? qRgb(20, 90, 200) : qRgb(230, 120, 10));
    return image;
}

class ObjectsWindowTest : public ::testing::Test, public EditorFixture
{
protected:
    DrawCanvas& canvas() { return window->canvas(); }
    authoring::CanvasView* view() { return window->canvasView(); }
    QAction* act(const char* name) { return window->action(QLatin1String(name)); }
    // Saved as BMP, which keeps the colours exact for the pixel comparisons. EXPECT is used
    // because the ASSERT macros work only in functions that return void.
    QString picture(const QString& name, QSize size = QSize(40, 30))
    {
        const QString path = dir.file(name);
        EXPECT_TRUE(stripes(size).save(path, "BMP"));
        return path;
    }
    // Collects the image layer operations in stream order and skips other kinds of record. It is a
    // snapshot, so tests call it again after each change.
    std::vector<ImageLayerOp> imageOps()
    {
        std::vector<ImageLayerOp> ops;
        for (const EventRecord& r : recordsOf(canvas().eventStream()))
            if (const auto op = r.as<ImageLayerOp>())
                ops.push_back(*op);
        return ops;
    }
};

// The insert command, the frame's drag, the layer commands' rules and the
// Delete key, as the teacher uses them while recording.
TEST_F(ObjectsWindowTest, InsertedPictureIsMovedByItsFrameAndDeletedByKey)
{
    EXPECT_FALSE(act("actsbDesign")->isEnabled());
    EXPECT_FALSE(act("actDeleteLayer")->isEnabled());
    window->record();
    dialogs.answers = {picture(QStringLiteral("a.bmp"))};
    act("N50")->trigger();
    EXPECT_EQ(dialogs.filters.back(), TmainForm::pictureFilter());
    // A newly inserted picture is selected at once, and that enables the design and delete
    // commands, both disabled before.
    const auto id = canvas().selectedObject();
    ASSERT_TRUE(id);
    EXPECT_TRUE(act("actsbDesign")->isEnabled());
    EXPECT_TRUE(act("actDeleteLayer")->isEnabled());
    EXPECT_FALSE(act("actBringtoFront")->isEnabled()) << "the only object is on top";
    ASSERT_EQ(imageOps().size(), 1u);

    // The frame's body moves it, its bottom-right handle resizes it.
    drag(view(), {{20, 20}, {40, 35}, {60, 50}});
    // The drag covers (40, 30) in two steps. Ending at (41, 31) means the picture was inserted at
    // (1, 1).
    EXPECT_EQ(canvas().selectedBounds()->toRect(), QRect(41, 31, 40, 30));
    // QRect::bottomRight() is the last pixel inside, here (80, 60), so one more in each direction
    // gives (81, 61), the point where the handle is grabbed.
    const QPoint corner = QRect(41, 31, 40, 30).bottomRight() + QPoint(1, 1);
    EXPECT_EQ(SelectionFrame::gripAt(QRect(41, 31, 40, 30), corner),
              SelectionFrame::Grip::BottomRight);
    drag(view(), {corner, corner + QPoint(10, 10)});
    EXPECT_EQ(canvas().selectedBounds()->toRect(), QRect(41, 31, 50, 40));
    auto ops = imageOps();
    // One record for the insertion and one for each finished drag. The intermediate point of the
    // first drag adds none.
    ASSERT_EQ(ops.size(), 3u);
    // Moving and resizing both write a full placement, op 2, with position and size, so the size
    // is repeated even when only the position changed.
    EXPECT_EQ(ops[1], (ImageLayerOp{quint16(*id), 41, 31, 0, 40, 30, 2}));
    EXPECT_EQ(ops[2], (ImageLayerOp{quint16(*id), 41, 31, 0, 50, 40, 2}));

    // A press on empty canvas drops the selection; key 3 selects the top object.
    click(view(), QPoint(300, 300));
    EXPECT_FALSE(canvas().selectedObject());
    EXPECT_FALSE(act("actDeleteLayer")->isEnabled());
    QTest::keyClick(view(), Qt::Key_3);
    EXPECT_EQ(canvas().selectedObject(), id);
    QTest::keyClick(view(), Qt::Key_Delete);
    EXPECT_TRUE(canvas().objectTags().empty());
    ASSERT_EQ(imageOps().size(), 4u);
    // Deletion adds a record with op 1 and leaves the earlier placements in the stream.
    EXPECT_EQ(imageOps().back().op, 1);
    window->stop();
    EXPECT_TRUE(canvas().page()->GetResource(*id)) << "recorded placements still show it";
}

// Beside the old desktop's kinds the insert dialog offers today's pictures,
// PNG, WebP and SVG; each goes onto the page, by the dialog or dropped.
TEST_F(ObjectsWindowTest, PngWebPAndSvgPicturesAreOfferedAndInserted)
{
    window->record();
    const size_t shown = prompter.messages.size(); // no sound device here
    const QString png = dir.file(QStringLiteral("a.png"));
    ASSERT_TRUE(stripes(QSize(40, 30)).save(png, "PNG"));
    const QString webp = dir.file(QStringLiteral("b.webp"));
    ASSERT_TRUE(stripes(QSize(40, 30)).save(webp, "WEBP")) << "Qt's image format plugins";
    const QString svg = dir.file(QStringLiteral("c.svg"));
    writeFile(svg, "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
                   "<rect width='40' height='30' fill='red'/></svg>");
    for (const QString& path : {png, webp, svg}) {
        SCOPED_TRACE(path.toStdString());
        const QString pattern = QStringLiteral("*.") + QFileInfo(path).suffix();
        EXPECT_TRUE(TmainForm::pictureFilter().contains(pattern));
        EXPECT_TRUE(TmainForm::pagePictureFilter().contains(pattern));
        EXPECT_TRUE(TmainForm::isPictureFile(path)) << "dropped or pasted files too";
        dialogs.answers = {path};
        act("N50")->trigger();
        ASSERT_TRUE(canvas().selectedBounds());
        EXPECT_EQ(canvas().selectedBounds()->toRect().size(), QSize(40, 30));
    }
    EXPECT_EQ(canvas().objectTags().size(), 3u);
    EXPECT_EQ(prompter.messages.size(), shown);
}

TEST_F(ObjectsWindowTest, PictureThatDoesNotDecodeInsertsNothingAndSaysSo)
{
    const QString junk = dir.file(QStringLiteral("junk.jpg"));
    writeFile(junk, "no picture here");
    dialogs.answers = {junk};
    act("N87")->trigger();
    EXPECT_TRUE(canvas().objectTags().empty());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("junk.jpg")));

    // The first command used up the only queued answer. The message count staying at 1 shows that
    // cancelling is not reported as an error.
    act("N50")->trigger(); // the dialog cancelled: nothing, silently
    EXPECT_EQ(prompter.messages.size(), 1u);
}

// What is placed on a page is saved with it: reopened in the editor and
// rendered as the player renders it, the pictures are there.
TEST_F(ObjectsWindowTest, SavedObjectsComeBackInTheEditorAndTheRenderedPage)
{
    // This picture goes onto the page before recording starts and the next one during it, so the
    // file has to carry both kinds.
    dialogs.answers = {picture(QStringLiteral("page.bmp"), QSize(60, 40))};
    act("N73")->trigger();
    ASSERT_EQ(canvas().objectTags().size(), 1u);
    window->record();
    dialogs.answers = {picture(QStringLiteral("hq.bmp"))};
    act("N68")->trigger();
    const int lossless = *canvas().selectedObject();
    // Ids above this offset belong to losslessly stored pictures; the number must survive saving,
    // as the reopened page is searched for it.
    EXPECT_GT(lossless, kLosslessIdOffset);
    drag(view(), {{10, 10}, {210, 110}});
    window->session().tick();
    window->stop();

    const QString path = dir.file(QStringLiteral("objects.lsn"));
    dialogs.answers = {path};
    ASSERT_TRUE(window->saveCourseware());
    const auto head = recordsOf(canvas().eventStream()).front();
    // The page picture comes first in the stream with time -1, ahead of anything recorded from
    // time 0 on.
    EXPECT_EQ(head.time, -1);
    EXPECT_EQ(head.as<ImageLayerOp>()->resId, kPagePictureResId);

    // A second editor with its own window, so what it shows was read from the file and not left
    // over in the first one.
    EditorFixture other;
    ASSERT_TRUE(other.window->openCourseware(path));
    const std::vector<int> tags = other.window->canvas().objectTags();
    EXPECT_EQ(tags.size(), 2u);
    EXPECT_NE(std::find(tags.begin(), tags.end(), lossless), tags.end());
    const QImage shown = other.window->canvasView()->image();
    // Dragging by (200, 100) from (1, 1) puts the corner at (201, 101). One pixel further in is
    // still the first stripe, orange.
    EXPECT_EQ(QColor(shown.pixel(201 + 1, 101 + 1)), QColor(stripes(QSize(4, 4)).pixel(1, 1)))
        << "the lossless picture where it was moved";
    EXPECT_EQ(QColor(shown.pixel(3, 3)), QColor(stripes(QSize(8, 8)).pixel(1, 1)))
        << "the page picture";
    // The renderer must agree with the editor's view at both checked points.
    const QImage rendered = renderPage(other.window->pages().front(), {});
    EXPECT_EQ(rendered.pixel(202, 102), shown.pixel(202, 102));
    EXPECT_EQ(rendered.pixel(3, 3), shown.pixel(3, 3));
}

TEST_F(ObjectsWindowTest, PasteTakesPicturesFilesAndText)
{
    struct Case
    {
        const char* name;
        // A function rather than a ready object, because the clipboard takes ownership of the data
        // it is given. Each case therefore creates its own when it runs.
        std::function<QMimeData*()> data;
        size_t objects; // on the page afterwards
        bool textBox;
    };
    const QString one = picture(QStringLiteral("one.bmp"));
    const QString two = picture(QStringLiteral("two.bmp"));
    const QString text = dir.file(QStringLiteral("notes.txt"));
    writeFile(text, "x");
    const std::vector<Case> cases = {
        {"bitmap",
         [] {
             auto* data = new QMimeData;
             data->setImageData(stripes(QSize(16, 16)));
             return data;
         },
         1, false},
        {"file list",
         [&] {
             auto* data = new QMimeData;
             // The text file sits between the two pictures: it must be skipped without ending the
             // paste or opening a text box, hence 2 objects.
             data->setUrls(
                 {QUrl::fromLocalFile(one), QUrl::fromLocalFile(text), QUrl::fromLocalFile(two)});
             return data;
         },
         2, false},
        {"text",
         [] {
             auto* data = new QMimeData;
             data->setText(QStringLiteral("第一行"));
             return data;
         },
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case on an emptied page; otherwise the object counts would add up from case
        // to case.
        canvas().setupPage(QSize(400, 300), 39);
        QApplication::clipboard()->setMimeData(c.data());
        EXPECT_TRUE(act("actBitmapPaste")->isEnabled());
        act("actBitmapPaste")->trigger();
        EXPECT_EQ(canvas().objectTags().size(), c.objects);
        EXPECT_EQ(canvas().textBox().visible, c.textBox);
        if (c.textBox) {
            EXPECT_EQ(canvas().textBox().at, QPoint(9, 35));
            EXPECT_EQ(canvas().textBox().text, QStringLiteral("第一行"));
            // Closes the open text box so that it does not outlast its case.
            canvas().cancelTextBox();
        }
    }
    // The clipboard belongs to the whole application, so its contents would otherwise reach later
    // tests.
    QApplication::clipboard()->clear();
}

TEST_F(ObjectsWindowTest, EmoticonsAreStampedAtEveryClick)
{
    const QStringList files = authoring::EmoticonBox::provide(dir.file(QStringLiteral("faces")));
    ASSERT_GE(files.size(), 6);
    window->chooseEmoticon(files.front());
    click(view(), QPoint(100, 80));
    click(view(), QPoint(200, 90));
    EXPECT_EQ(canvas().objectTags().size(), 2u);
    // The tool stays active after a stamp, which is why the second click places another one
    // without choosing again.
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::Emoticon);
    const auto ops = imageOps();
    ASSERT_EQ(ops.size(), 2u) << "each stamp's placement is recorded";
    // The click point becomes the top left corner of the 32 by 32 stamp, not its centre.
    EXPECT_EQ(QRect(ops[1].x, ops[1].y, ops[1].w, ops[1].h), QRect(200, 90, 32, 32));
    EXPECT_EQ(ops[1].op, 2);
}

} // namespace
} // namespace lsn::test
