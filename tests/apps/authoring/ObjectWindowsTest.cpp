#include "EditorTestSupport.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/MediaWindow.h"
#include "apps/authoring/widgets/ObjectPanels.h"
#include "apps/authoring/widgets/PageObjectWindows.h"
#include "apps/authoring/widgets/ShapeBoxExForm.h"
#include "apps/authoring/widgets/VoiceRecForm.h"
#include "core/audio/AudioCapture.h"
#include "core/audio/VoiceFormat.h"
#include "core/audio/WavFile.h"
#include "core/events/EventBodies.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/render/PageRenderer.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::PageObjectWindows;

// GoogleTest builds a new fixture object for each test, so files, queued dialog answers and page
// contents do not carry over from one test to the next.
class ObjectWindowsTest : public ::testing::Test, public EditorFixture
{
protected:
    DrawCanvas& canvas() { return window->canvas(); }
    authoring::CanvasView* view() { return window->canvasView(); }
    PageObjectWindows& objects() { return *window->objectWindows(); }

    QString makeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.file(name);
        writeFile(path, bytes);
        return path;
    }

    // Reads the whole event stream again on each call and keeps just the records that decode as
    // image layer operations, in stream order. The result is a copy, so call it again after an
    // edit to see new operations.
    std::vector<ImageLayerOp> imageOps()
    {
        std::vector<ImageLayerOp> ops;
        for (const EventRecord& record : recordsOf(canvas().eventStream()))
            if (const auto op = record.as<ImageLayerOp>())
                ops.push_back(*op);
        return ops;
    }
};

TEST_F(ObjectWindowsTest, ShapeBoxChoosesTheToolThatDragsAShapeOntoThePage)
{
    // Colours are stored as decimal text with red in the lowest byte: 255 is 0x0000FF and reads
    // back as pure red, and 65280, used further down, is 0x00FF00, pure green.
    window->settings().store().setValue("DrawingToolShapeBurshColor", "255"); // red
    window->settings().store().setValue("DrawingToolShapePenColor", "255");
    authoring::TShapeBoxExForm* box = window->showShapeBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("选择图形"));
    // An assertion that ends the test here, because the lines below index into the list.
    ASSERT_EQ(box->previews().size(), 69u);
    EXPECT_EQ(box->previews()[0]->pos(), QPoint(7, 7));
    // Columns are 42 pixels apart, so preview 14 sits at x = 7 + 14 * 42 = 595, still in the first
    // row. Preview 16 is in the second column of the next row, 40 pixels lower, which makes a row
    // 15 previews long.
    EXPECT_EQ(box->previews()[14]->pos(), QPoint(7 + 14 * 42, 7));
    EXPECT_EQ(box->previews()[16]->pos(), QPoint(7 + 42, 47));
    // A border the colour of the fill is moved one step off it.
    EXPECT_EQ(box->style().brushColor, QColor(255, 0, 0));
    EXPECT_EQ(box->style().penColor, QColor(254, 0, 0));
    box->gradientBox()->setChecked(true);
    EXPECT_TRUE(box->style().gradient);
    // Switched off again so that the fill is flat and the pixel check at the end can expect exact
    // red.
    box->gradientBox()->setChecked(false);

    // The shape constant doubles as the index into the previews, so their order has to follow the
    // constants. Picking one arms the shape tool and hides the box.
    click(box->previews()[jstEllipse], {15, 15});
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::BasicShape);
    EXPECT_FALSE(box->isVisible());

    // Too small to be a shape: nothing.
    drag(view(), {{30, 30}, {30, 30}});
    EXPECT_TRUE(imageOps().empty());
    // A rejected drag leaves the tool armed, which is what lets the next drag draw without
    // choosing the shape again. A successful one falls back to Select.
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::BasicShape);

    drag(view(), {{100, 120}, {140, 140}, {160, 180}});
    const auto ops = imageOps();
    // Not recording on a page without voice: the placement alone is kept;
    // the object is announced when recording starts.
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].op, 2);
    // The rectangle runs from the press to the release: 160 - 100 and 180 - 120 give 60 by 60, and
    // the middle point leaves no trace.
    EXPECT_EQ(QRect(ops[0].x, ops[0].y, ops[0].w, ops[0].h), QRect(100, 120, 60, 60));
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::Select);
    EXPECT_FALSE(objects().shapePreview()->isVisible());
    const QImage shown = canvas().composite();
    // (130, 150) is the centre of the ellipse. (101, 121) lies in the corner of its bounding box
    // but outside the curve, so it must match the bare page at (10, 10).
    EXPECT_EQ(QColor(shown.pixel(130, 150)), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixel(101, 121), shown.pixel(10, 10)); // the key is see-through
}

TEST_F(ObjectWindowsTest, MediaWindowMenuCuesOnlyWhileRecordingAndDeletes)
{
    // 8000 samples of two bytes each make the 16000 data bytes, one second of silence at 8000 Hz.
    dialogs.answers.push_back(
        makeFile("tune.wav", pcmWavHeader(8000, 8000) + QByteArray(16000, '\0')));
    window->action("actBatchInsertMP3")->trigger();
    ASSERT_EQ(objects().mediaWindows().size(), 1u);
    authoring::MediaWindow* media = objects().mediaWindows().front();
    EXPECT_EQ(media->pos(), QPoint(31, 31));
    EXPECT_EQ(media->toolTip(), QStringLiteral("tune.wav"));
    EXPECT_TRUE(media->timeText().contains(QStringLiteral(" / ")));

    // The flag says whether recording is on. The menu is requested again before each step, because
    // its counts and enabled entries are checked as they stand at that call.
    QMenu* menu = media->menu(!canvas().isStopped());
    QAction* play = menu->findChild<QAction*>("insertPlay");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->text(), QStringLiteral("插入播放指令(0)"));
    EXPECT_FALSE(play->isEnabled());

    window->record();
    menu = media->menu(!canvas().isStopped());
    menu->findChild<QAction*>("insertPlay")->trigger();
    menu = media->menu(!canvas().isStopped());
    menu->findChild<QAction*>("insertPause")->trigger();
    menu = media->menu(!canvas().isStopped());
    EXPECT_EQ(menu->findChild<QAction*>("insertPlay")->text(), QStringLiteral("插入播放指令(1)"));
    EXPECT_EQ(menu->findChild<QAction*>("insertPause")->text(), QStringLiteral("插入暂停指令(1)"));
    // Play and pause commands are both records of kind 20, so the kind alone does not tell them
    // apart.
    EXPECT_EQ(kindsOf(recordsOf(canvas().eventStream())), (std::vector<int>{20, 20}));
    window->stop();

    // The id is copied first because the delete command destroys the window, after which media
    // must not be used.
    const quint16 id = media->id();
    ASSERT_NE(canvas().page()->GetResource(id), nullptr);
    media->menu(false)->findChild<QAction*>("delete")->trigger();
    // Widgets released with deleteLater() go away only when their deferred delete event is
    // handled. No event loop runs here, so those events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(canvas().page()->GetResource(id), nullptr);
    EXPECT_TRUE(objects().objects().media().empty());
    // Deleting one window leaves its slot in the list, now null, while the object itself is gone
    // from the model. Code that walks mediaWindows() has to expect null entries.
    EXPECT_EQ(objects().mediaWindows().front(), nullptr);
}

TEST_F(ObjectWindowsTest, ObjectsOfEveryKindAreSavedAndComeBackWhenOpened)
{
    const QByteArray sound = pcmWavHeader(4000, 8000) + QByteArray(8000, '\x11');
    // The length is given because the data contains a zero byte. Without it the array would end
    // after the newline, at 16 bytes instead of 19.
    const QByteArray sheet("worksheet bytes\n\0\x01\x02", 19);
    QByteArray movie(3000, '\0');
    // Values wrap at 256, so byte 20 (260) becomes 4. The pattern runs through all byte values,
    // zero included, and would show up truncation or text conversion.
    for (int i = 0; i < movie.size(); ++i)
        movie[i] = char(i * 13);
    dialogs.answers.push_back(makeFile("tune.wav", sound));
    window->action("actBatchInsertMP3")->trigger();
    dialogs.answers.push_back(makeFile("sheet.pdf", sheet));
    window->action("actsbFileObj")->trigger();
    dialogs.answers.push_back(makeFile("intro.swf", movie));
    window->action("actsbFLASH")->trigger();
    EXPECT_FALSE(window->action("actsbFLASH")->isEnabled()); // one movie per page
    ASSERT_NE(objects().movieCover(), nullptr);

    // Replaces the question for address and caption with a fixed answer, so the test does not wait
    // on a dialog.
    objects().askWebLink = [] {
        return std::make_optional(
            std::make_pair(QStringLiteral("www.example.org"), QStringLiteral("例子")));
    };
    window->action("actWebLink")->trigger();
    click(view(), {300, 200});
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::DefaultMouse);
    window->action("actPageLink")->trigger();
    // The page menu is requested directly for a point instead of through a click. It has one entry
    // because the courseware has one page.
    QMenu* pages = objects().pageLinkMenu({300, 240});
    ASSERT_EQ(pages->actions().size(), 1);
    EXPECT_EQ(pages->actions()[0]->text(), QStringLiteral("跳转 -> 第 1 节"));
    pages->actions()[0]->trigger();
    ASSERT_EQ(objects().linkPanels().size(), 2u);
    EXPECT_EQ(objects().linkPanels()[0]->pos(), QPoint(300, 200));

    // A basic shape, drawn before the recording.
    window->settings().store().setValue("DrawingToolShapeBurshColor", "65280"); // green
    click(window->showShapeBox()->previews()[jstRectangle], {15, 15});
    drag(view(), {{500, 300}, {560, 340}});

    const QString path = dir.file("objects.lsn");
    dialogs.answers.push_back(path);
    ASSERT_TRUE(window->saveCoursewareAs());
    // The player finds the shape in the file.
    TStreamZLibListV3ListV3 saved;
    // Loads the saved file without the editor. The page's blob is parsed before rendering, and
    // (530, 320) is the centre of the rectangle dragged above.
    ASSERT_EQ(saved.LoadFromFile(path), 1);
    ASSERT_GE(saved.Pages[0]->ParseBlob(), 0);
    const QImage played = renderPage(saved.Pages[0], {});
    EXPECT_EQ(QColor(played.pixel(530, 320)), QColor(0, 255, 0));
    // Clears the media first, so that those found after opening come from the file.
    objects().clearMedia();
    ASSERT_TRUE(window->openCourseware(path));

    const WindowObjects& back = objects().objects();
    ASSERT_EQ(back.media().size(), 1u);
    EXPECT_EQ(back.media()[0].position, QPoint(31, 31));
    // Contents are compared rather than paths.
    EXPECT_EQ(readFile(back.media()[0].path), sound);
    ASSERT_EQ(back.attachments().size(), 1u);
    EXPECT_EQ(back.attachments()[0].name, QStringLiteral("sheet.pdf"));
    EXPECT_EQ(readFile(back.attachments()[0].path), sheet);
    ASSERT_EQ(back.links().size(), 2u);
    EXPECT_EQ(back.links()[0].target, QStringLiteral("www.example.org"));
    EXPECT_EQ(back.links()[0].caption, QStringLiteral("例子"));
    EXPECT_EQ(back.links()[1].linkKind, 2);
    // Page links store a zero-based index as text: the entry labelled 1 in the menu is saved as
    // "0".
    EXPECT_EQ(back.links()[1].target, QStringLiteral("0"));
    ASSERT_TRUE(back.movie());
    EXPECT_EQ(back.movie()->bytes, movie);
    EXPECT_EQ(back.movie()->bounds, WindowObjects::kMovieBounds);

    EXPECT_EQ(objects().mediaWindows().size(), 1u);
    EXPECT_EQ(objects().attachmentPanels().size(), 1u);
    EXPECT_EQ(objects().linkPanels().size(), 2u);
    ASSERT_NE(objects().movieCover(), nullptr);
    EXPECT_EQ(objects().movieCover()->geometry(), WindowObjects::kMovieBounds);

    // "清除小节多媒体" leaves the links and the movie.
    window->action("actClearMedia")->trigger();
    EXPECT_TRUE(objects().mediaWindows().empty());
    EXPECT_TRUE(objects().attachmentPanels().empty());
    EXPECT_EQ(objects().linkPanels().size(), 2u);
}

TEST_F(ObjectWindowsTest, MarkedObjectsAreDraggedTogether)
{
    // Returns how many files were inserted. The four bytes "RIFF" are enough for a file to be
    // accepted as media here.
    ASSERT_EQ(objects().insertMediaFiles({makeFile("a.wav", "RIFF"), makeFile("b.wav", "RIFF")}),
              2);
    ASSERT_EQ(objects().insertAttachments({makeFile("c.txt", "text")}), 1);
    QWidget* a = objects().mediaWindows()[0];
    QWidget* b = objects().mediaWindows()[1];
    QWidget* c = objects().attachmentPanels()[0];
    // Positions are copied before any drag, as the later checks compare against them.
    const QPoint bAt = b->pos(), cAt = c->pos();

    window->action("actsbAlignSelect")->trigger();
    click(a, {3, 3});
    click(c, {3, 3});
    EXPECT_TRUE(objects().isMarked(a));
    EXPECT_FALSE(objects().isMarked(b));
    EXPECT_TRUE(objects().isMarked(c));

    // Marks survive the change of tool; the drag that follows depends on that.
    window->chooseTool(ToolCode::DefaultMouse);
    // The points are relative to the widget: from (3, 3) to (23, 13) is a shift of (20, 10). The
    // marked c moves by the same amount, the unmarked b stays, and the stored positions follow the
    // widgets.
    drag(a, {{3, 3}, {23, 13}});
    EXPECT_EQ(c->pos(), cAt + QPoint(20, 10));
    EXPECT_EQ(b->pos(), bAt);
    EXPECT_EQ(objects().objects().attachments()[0].position, cAt + QPoint(20, 10));
    EXPECT_EQ(objects().objects().media()[0].position, a->pos());

    // Dragging an unmarked one drops every mark.
    drag(b, {{3, 3}, {13, 3}});
    EXPECT_FALSE(objects().isMarked(a));
    EXPECT_FALSE(objects().isMarked(c));
    EXPECT_EQ(c->pos(), cAt + QPoint(20, 10));
}

// Delivers what the test hands it, as the microphone would.
class HandFedCapture : public AudioCapture
{
public:
    // Keeping the handler is what marks the device as open; close() drops it. Calling handler
    // after close() would throw, since it is then an empty std::function.
    int open(PacketHandler onPacket) override
    {
        handler = std::move(onPacket);
        return 0;
    }
    void close() override { handler = nullptr; }
    bool isOpen() const override { return handler != nullptr; }
    PacketHandler handler;
};

TEST(VoiceRecorder, RecordsWholeSecondsIntoAWaveFile)
{
    // The directory and the capture are declared before the recorder and so outlive it, which
    // matters because it is built on both.
    const TempDir dir;
    HandFedCapture capture;
    authoring::TVoiceRecForm recorder(capture, dir.path());
    EXPECT_FALSE(recorder.insertButton()->isEnabled());
    EXPECT_FALSE(recorder.finish()); // nothing recorded yet
    recorder.startRecording();
    ASSERT_TRUE(capture.isOpen());
    EXPECT_FALSE(recorder.recordButton()->isEnabled());
    capture.handler(QByteArray(AudioPacket::kBytes, '\0'));
    capture.handler(QByteArray(100, '\0')); // not a packet
    capture.handler(QByteArray(AudioPacket::kBytes, '\0'));
    // Each full packet counts as one second. The 100-byte block is ignored, so three deliveries
    // give 2.
    EXPECT_EQ(recorder.seconds(), 2);
    recorder.stopRecording();
    EXPECT_FALSE(capture.isOpen());
    EXPECT_TRUE(recorder.insertButton()->isEnabled());
    ASSERT_TRUE(recorder.finish());
    const QByteArray wav = readFile(recorder.clipPath());
    // A 44-byte header, then two packets of kSamples samples at two bytes each. The header must
    // state the same total sample count.
    EXPECT_EQ(wav.size(), 44 + 2 * 2 * AudioPacket::kSamples);
    EXPECT_EQ(wav.left(44), pcmWavHeader(2 * AudioPacket::kSamples, 8000));
}

} // namespace
} // namespace lsn::test
