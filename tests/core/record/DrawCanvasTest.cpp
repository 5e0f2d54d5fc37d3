#include "CanvasFixture.h"
#include "core/events/EventWriter.h"
#include "core/events/Palette.h"
#include "support/Colors.h"
#include "support/CoursewareBuilder.h"
#include "support/ScriptedPrompter.h"

#include <QBuffer>
#include <atomic>
#include <thread>

namespace lsn::test {
namespace {

constexpr int kBlue = 13; // palette index

std::optional<PenPoint> penAt(const std::vector<EventRecord>& records, size_t i)
{
    return i < records.size() ? records[i].as<PenPoint>() : std::nullopt;
}

TEST_F(CanvasTest, BallpointWhileStoppedKeepsTheStrokeButNotTheHover)
{
    canvas.tools().choosePen(PenKind::Ballpoint);
    canvas.tools().penWidth = 3;
    canvas.tools().colorIndex = kBlue;
    canvas.tabletPacket(QPoint(5, 5), 4094, false); // pressure adds 4094 / 2047 = 2
    canvas.mouseMove(QPoint(10, 10));
    canvas.mouseMove(QPoint(12, 12));
    EXPECT_TRUE(records().empty()) << "hover moves are dropped before recording";

    canvas.mousePress(QPoint(20, 20), PointerButton::Left);
    clock.advance(30);
    canvas.mouseMove(QPoint(60, 20));
    canvas.mouseMove(QPoint(0, 40)); // off the page's first row and column: reported only
    clock.advance(30);
    canvas.mouseMove(QPoint(60, 60));
    canvas.mouseRelease(QPoint(60, 60), PointerButton::Left);

    const auto r = records();
    ASSERT_EQ(kindsOf(r), (std::vector<int>{2, 0, 0}));
    for (const EventRecord& record : r)
        EXPECT_EQ(record.time, -1);
    EXPECT_EQ(*r[0].as<PointerMove>(), (PointerMove{20, 20, 0}));
    const PenPoint first = *penAt(r, 1);
    EXPECT_EQ(QPoint(first.x, first.y), QPoint(60, 20));
    EXPECT_EQ(first.delay, 0) << "no delays before recording";
    EXPECT_EQ(first.width, 5);
    EXPECT_EQ(first.color, kBlue);
    EXPECT_EQ(first.penType, 0);

    const QImage shown = canvas.composite();
    EXPECT_EQ(shown.pixel(40, 20), Palette::rgb(kBlue));
    EXPECT_EQ(shown.pixel(60, 40), Palette::rgb(kBlue));
    EXPECT_EQ(shown.pixel(40, 40), kWhite);
    EXPECT_EQ(observed.cursor.size(), 5u);
    EXPECT_EQ(observed.cursor[3], QPoint(0, 40));
}

// Pens other than the brushes take the tablet's pressure as extra width.
TEST_F(CanvasTest, PensRecordTheirTypeAndPressureWidth)
{
    struct Case
    {
        PenKind kind;
        int pressure;
        int width; // recorded
    } cases[] = {
        {PenKind::Ballpoint, 4094, 3 + 2},
        {PenKind::FountainPen, 3500, 2 + 3}, // the fountain pen starts at width 2
        {PenKind::SprayGun, 2047, 3 + 1},
    };
    for (const Case& c : cases) {
        canvas.setupPage(QSize(200, 150), 39);
        canvas.tools().penWidth = 3;
        canvas.tools().choosePen(c.kind);
        canvas.tabletPacket(QPoint(5, 5), c.pressure, true);
        stroke({{20, 20}, {60, 60}});
        const auto r = records();
        ASSERT_EQ(kindsOf(r), (std::vector<int>{2, 0})) << int(c.kind);
        EXPECT_EQ(r[1].as<PenPoint>()->width, c.width) << int(c.kind);
        EXPECT_EQ(r[1].as<PenPoint>()->penType, int(c.kind)) << int(c.kind);
    }
}

// A capture that tells how late each packet comes: the mark goes to the end
// of its second and the next delays count from there; a second with no
// record gets its mark however the two ends' readings fall.
TEST_F(CanvasTest, SecondMarksGoWhereTheirSecondsEnded)
{
    canvas.startRecording();
    struct Step
    {
        quint32 advance;
        std::optional<quint32> age; // a packet that came this late, else a hover move
    } steps[] = {
        {1030, 30},          // second 0 ended 1000 ms in: mark, 1000 ms
        {960, 0},            // second 1 read 10 ms early by a settling estimate: mark, 990 ms
        {310, std::nullopt}, // a move 310 ms after that end
        {900, 200},          // second 2 ended 700 ms after the move: no mark
        {1300, 480},         // second 3 ended 1720 ms after the move: mark
    };
    for (const Step& s : steps) {
        clock.advance(s.advance);
        if (s.age) {
            capture.age = s.age;
            capture.deliver();
        } else {
            canvas.mouseMove(QPoint(30, 30));
        }
    }
    const auto r = records();
    ASSERT_EQ(kindsOf(r), (std::vector<int>{10, 10, 2, 10}));
    EXPECT_EQ(r[0].as<SecondMark>()->delay, 1000);
    EXPECT_EQ(r[1].time, 1);
    EXPECT_EQ(r[1].as<SecondMark>()->delay, 990);
    EXPECT_EQ(r[2].time, 2);
    EXPECT_EQ(r[2].as<PointerMove>()->delay, 310);
    EXPECT_EQ(r[3].time, 3);
    EXPECT_EQ(r[3].as<SecondMark>()->delay, 1720);
    EXPECT_EQ(canvas.timeIndex(), 4);
}

// Packets count the seconds; a second mark is written only when a packet
// comes 999 ms or more after the previous record.
TEST_F(CanvasTest, SecondMarksFollowThePacketsThatCameAfterASilence)
{
    canvas.startRecording();
    EXPECT_EQ(canvas.timeIndex(), 0);
    EXPECT_EQ(observed.status.back(), QStringLiteral("状态：正在录制..."));
    struct Step
    {
        quint32 advance;
        bool packet; // else a hover move
    } steps[] = {
        {1000, true}, // mark: second 0, 1000 ms
        {300, false}, // second 1
        {700, true},  // 700 ms after the move: no mark
        {1000, true}, // mark: second 2, 1700 ms
        {998, true},  // 998 ms: no mark
        {1001, true}, // mark: second 4, 1999 ms
    };
    for (const Step& s : steps) {
        clock.advance(s.advance);
        if (s.packet)
            capture.deliver();
        else
            canvas.mouseMove(QPoint(30, 30));
    }
    const auto r = records();
    ASSERT_EQ(kindsOf(r), (std::vector<int>{10, 2, 10, 10}));
    EXPECT_EQ(r[0].time, 0);
    EXPECT_EQ(r[0].as<SecondMark>()->delay, 1000);
    EXPECT_EQ(r[1].time, 1);
    EXPECT_EQ(r[1].as<PointerMove>()->delay, 300);
    EXPECT_EQ(r[2].time, 2);
    EXPECT_EQ(r[2].as<SecondMark>()->delay, 1700);
    EXPECT_EQ(r[3].time, 4);
    EXPECT_EQ(r[3].as<SecondMark>()->delay, 1999);
    EXPECT_EQ(canvas.timeIndex(), 5);
    EXPECT_EQ(canvas.audioStream().size(), 5 * AudioPacket::kBytes);

    // Nothing but whole seconds, and only while recording.
    canvas.audioPacketArrived(QByteArray(100, 'x'));
    canvas.stopRecording();
    EXPECT_FALSE(capture.isOpen());
    EXPECT_EQ(observed.status.back(), QStringLiteral("状态：录制完毕"));
    canvas.audioPacketArrived(QByteArray(AudioPacket::kBytes, 'x'));
    EXPECT_EQ(canvas.audioStream().size(), 5 * AudioPacket::kBytes);
    EXPECT_EQ(canvas.timeIndex(), 5);
}

TEST_F(CanvasTest, WithoutACaptureDeviceTheTimerAdvancesTime)
{
    capture.openResult = 3;
    canvas.startRecording();
    EXPECT_EQ(canvas.captureResult(), 3);
    for (int i = 0; i < 3; ++i) {
        clock.advance(1000);
        canvas.recordingTimerTick();
    }
    canvas.mouseMove(QPoint(9, 9));
    EXPECT_EQ(canvas.timeIndex(), 3);
    EXPECT_EQ(records().back().time, 3);
    EXPECT_EQ(observed.pageTime, 3000);
    EXPECT_FALSE(canvas.hasSound());
}

// The tablet drives a brush: the press at the first packet with the tip
// down, three sub-steps per further packet, widths running from the previous
// pressure towards the new one; the mouse draws nothing meanwhile.
TEST_F(CanvasTest, TabletBrushLaysThreeTaperingSubStepsPerPacket)
{
    canvas.tools().choosePen(PenKind::SmallBrush);
    EXPECT_EQ(canvas.tools().penWidth, 1);
    canvas.tools().colorIndex = kBlue;
    canvas.tabletPacket(QPoint(10, 10), 420, true);  // width 2
    canvas.tabletPacket(QPoint(40, 10), 1050, true); // towards 5
    canvas.mouseMove(QPoint(100, 100));
    canvas.mousePress(QPoint(100, 100), PointerButton::Left);
    canvas.tabletPacket(QPoint(40, 40), 210, true); // towards 1
    canvas.tabletPacket(QPoint(40, 40), 0, false);
    canvas.mouseMove(QPoint(120, 120));
    EXPECT_FALSE(canvas.gesture().mouseDown);

    const auto r = records();
    ASSERT_EQ(kindsOf(r), (std::vector<int>{2, 0, 0, 0, 0, 0, 0}));
    const std::vector<QPoint> ends = {{20, 10}, {30, 10}, {40, 10}, {40, 20}, {40, 30}, {40, 40}};
    const std::vector<int> widths = {2, 3, 4, 5, 4, 2};
    for (size_t i = 0; i < ends.size(); ++i) {
        const PenPoint p = *penAt(r, i + 1);
        EXPECT_EQ(QPoint(p.x, p.y), ends[i]) << i;
        EXPECT_EQ(p.width, widths[i]) << i;
        EXPECT_EQ(p.penType, 1) << i;
    }
    EXPECT_EQ(observed.cursor.size(), 2u) << "the mouse handlers are off";
    EXPECT_TRUE(replaysAsShown());

    canvas.restoreDrawingHandlers();
    canvas.mouseMove(QPoint(120, 120));
    EXPECT_EQ(observed.cursor.size(), 3u);
}

TEST_F(CanvasTest, EraserClearsItsSquareWhateverTheWidth)
{
    canvas.tools().choosePen(PenKind::Ballpoint);
    canvas.tools().penWidth = 9;
    canvas.tools().colorIndex = kBlue;
    stroke({{10, 50}, {190, 50}});
    canvas.tools().toolCode = ToolCode::Eraser;
    stroke({{49, 40}, {50, 40}});

    const auto r = records();
    ASSERT_EQ(r.back().kind, 1);
    EXPECT_EQ(*r.back().as<EraserPoint>(), (EraserPoint{50, 40, 0, 9}));
    const QImage shown = canvas.composite();
    EXPECT_EQ(shown.pixel(50, 50), kWhite);
    EXPECT_EQ(shown.pixel(73, 50), kWhite);
    EXPECT_EQ(shown.pixel(49, 50), Palette::rgb(kBlue));
    EXPECT_EQ(shown.pixel(74, 50), Palette::rgb(kBlue));
    EXPECT_TRUE(replaysAsShown());
}

QByteArray pngOf(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A page drawn on before its recording begins with that drawing, and with
// its pictures and blend pads where they are now, not where they went first.
TEST_F(CanvasTest, RecordingAPageWithoutVoiceStartsFromItsDrawingAsItStands)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(200);
    page->Entry.setHeight(150);
    page->Entry.setColorIndex(39);
    page->AddResource(
        std::make_unique<TStreamZLibV3>(3, ResourceState::Plain, pngOf(8, 8, 0xFF00FF00)));
    MemoryStream& events = *page->EventStream;
    AppendRecord(events, -1, PointerMove{5, 5, 0});
    AppendRecord(events, -1, ImageLayerOp{3, 10, 10, 0, 20, 20, 0});
    Figure pad;
    pad.figureType = 5;
    pad.param = -11;
    pad.color = kBlue;
    pad.x1 = 50, pad.y1 = 50, pad.x2 = 90, pad.y2 = 80;
    AppendRecord(events, -1, pad);
    AppendRecord(events, -1, PenPoint{30, 5, 0, 2, 0, 0});
    AppendRecord(events, -1, ImageLayerOp{3, 100, 60, 0, 20, 20, 2}); // moved since
    canvas.loadPage(page);
    EXPECT_EQ(canvas.timeIndex(), -1);
    canvas.tools().penWidth = 4;

    canvas.startRecording();
    const auto r = records();
    // In stacking order: the move raised the picture above the pad.
    ASSERT_EQ(kindsOf(r), (std::vector<int>{2, 0, 21, 14}));
    EXPECT_EQ(*r[3].as<ImageLayerOp>(), (ImageLayerOp{3, 100, 60, 0, 20, 20, 0}));
    const Figure announced = *r[2].as<Figure>();
    EXPECT_EQ(announced.param, -11);
    EXPECT_EQ(announced.color, kBlue);
    EXPECT_EQ(announced.width, 4);
    EXPECT_EQ(QRect(QPoint(announced.x1, announced.y1), QPoint(announced.x2, announced.y2)),
              QRect(QPoint(50, 50), QPoint(90, 80)));
    for (const EventRecord& record : r)
        EXPECT_EQ(record.time, -1);
    EXPECT_EQ(canvas.timeIndex(), 0);
    EXPECT_EQ(canvas.pageTimeMs(), 0);

    // Once the page has voice, a new recording goes on where it stopped.
    clock.advance(1000);
    capture.deliver();
    canvas.stopRecording();
    const qint64 before = canvas.eventStream().size();
    canvas.startRecording();
    EXPECT_EQ(canvas.eventStream().size(), before);
    EXPECT_EQ(canvas.timeIndex(), 1);
    canvas.mouseMove(QPoint(7, 7));
    EXPECT_EQ(records().back().time, 1);
    EXPECT_EQ(capture.opens, 2);
}

TEST_F(CanvasTest, OpenedPagesGoOnAfterTheirVoice)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(100);
    page->Entry.setHeight(100);
    // A page without voice goes on at its last record's second.
    AppendRecord(*page->EventStream, 85, PointerMove{5, 5, 0});
    canvas.loadPage(page);
    EXPECT_EQ(canvas.timeIndex(), 85);
    EXPECT_EQ(observed.pageTime, 85000);

    // One with voice at the second after it, though its last mark was stamped
    // with the second before.
    page->AudioStream->assign(QByteArray(2 * AudioPacket::kBytes, 'v'));
    AppendRecord(*page->EventStream, 1, SecondMark{1000});
    canvas.loadPage(page);
    EXPECT_EQ(canvas.timeIndex(), 2);
    EXPECT_EQ(canvas.pageTimeMs(), 2000);
}

TEST_F(CanvasTest, ClearScreenEmptiesAPageWithoutVoiceAndAsksOnOneWithVoice)
{
    ScriptedPrompter prompter;
    canvas.tools().choosePen(PenKind::Ballpoint);
    canvas.tools().colorIndex = kBlue;
    stroke({{10, 10}, {100, 10}});
    ASSERT_TRUE(canvas.clearScreen(prompter));
    EXPECT_TRUE(prompter.questions.isEmpty());
    EXPECT_EQ(canvas.eventStream().size(), 0);
    EXPECT_EQ(canvas.composite().pixel(50, 10), kWhite);
    EXPECT_EQ(canvas.tools().toolCode, ToolCode::DefaultMouse);

    canvas.startRecording();
    canvas.tools().choosePen(PenKind::Ballpoint);
    stroke({{10, 10}, {100, 10}});
    clock.advance(1000);
    capture.deliver();
    canvas.stopRecording();
    const QByteArray recorded = canvas.eventStream().bytes();

    prompter.yesNoAnswers = {false, true};
    EXPECT_FALSE(canvas.clearScreen(prompter));
    EXPECT_EQ(prompter.questions, QStringList{QStringLiteral("确定要清屏吗？")});
    EXPECT_EQ(prompter.questionRequests.back().buttons, QuestionButtons::OkCancel);
    EXPECT_EQ(canvas.composite().pixel(50, 10), Palette::rgb(kBlue));
    EXPECT_TRUE(canvas.clearScreen(prompter));
    EXPECT_EQ(canvas.eventStream().bytes(), recorded)
        << "a stopped recorded page keeps its records";
    EXPECT_EQ(canvas.composite().pixel(50, 10), kWhite);

    // While recording the clearing is part of the lesson.
    prompter.yesNoAnswers = {true};
    canvas.startRecording();
    ASSERT_TRUE(canvas.clearScreen(prompter));
    const auto r = records();
    ASSERT_EQ(r.back().kind, 12);
    EXPECT_EQ(r.back().as<AreaClear>()->op, 0);
    EXPECT_EQ(r.back().time, 1);
}

// Recording a page again from nothing keeps the old second for the drawing
// made before the new recording, which then starts at 0.
TEST_F(CanvasTest, ClearRecordingEmptiesThePageButNotItsSecond)
{
    canvas.startRecording();
    canvas.tools().choosePen(PenKind::Ballpoint);
    stroke({{10, 10}, {100, 10}});
    for (int i = 0; i < 3; ++i) {
        clock.advance(1000);
        capture.deliver();
    }
    canvas.clearRecording();
    EXPECT_TRUE(canvas.isStopped());
    EXPECT_EQ(canvas.eventStream().size(), 0);
    EXPECT_FALSE(canvas.hasSound());
    EXPECT_EQ(observed.pageTime, 0);
    EXPECT_EQ(canvas.composite().pixel(50, 10), kWhite);

    stroke({{20, 20}, {60, 20}});
    canvas.startRecording();
    canvas.mouseMove(QPoint(70, 70));
    const auto r = records();
    ASSERT_EQ(kindsOf(r), (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(r[0].time, 3);
    EXPECT_EQ(r[1].time, 3);
    EXPECT_EQ(r[2].time, 0);
}

// The editor told to end while it opens a page that would take minutes to
// draw (the stop comes from another thread while the window's thread
// rebuilds the page): the rebuild returns early, so the page's last segment,
// in another colour, is not drawn.
TEST_F(CanvasTest, AStopEndsThePagesRebuildEarly)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(4096);
    page->Entry.setHeight(2048);
    page->EventStream->assign(heavyPenEvents(200000));
    page->EventStream->setPosition(page->EventStream->size());
    AppendRecord(*page->EventStream, 0, PenPoint{4095, 2047, 0, 255, 2, 0});
    ASSERT_NE(Palette::rgb(1), Palette::rgb(2));
    std::stop_source closing;
    canvas.setStopToken(closing.get_token());
    std::thread quit([&] { closing.request_stop(); });
    canvas.loadPage(page);
    quit.join();
    EXPECT_NE(canvas.composite().pixel(2048, 1024), Palette::rgb(2));
}

// An opened page drawn a record at a time (every part's end already past)
// ends as the whole rebuild does: the same picture, time index and object
// ids. Anything that changes the page first draws what is left, and opening
// another page drops it.
TEST_F(CanvasTest, APageDrawnInPartsEndsAsTheWholeRebuild)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(200);
    page->Entry.setHeight(150);
    page->Entry.setColorIndex(39);
    page->AddResource(
        std::make_unique<TStreamZLibV3>(3, ResourceState::Plain, pngOf(8, 8, 0xFF00FF00)));
    MemoryStream& events = *page->EventStream;
    AppendRecord(events, 0, PointerMove{5, 5, 0});
    AppendRecord(events, 0, PenPoint{120, 90, 0, 6, kBlue, 0});
    AppendRecord(events, 1, ImageLayerOp{3, 10, 10, 0, 20, 20, 0});
    AppendRecord(events, 2, PenPoint{30, 140, 0, 3, 2, 0});
    AppendRecord(events, 7, PointerMove{60, 20, 0});
    AppendRecord(events, 7, PenPoint{190, 20, 0, 4, 5, 0});
    canvas.loadPage(page);
    const QImage whole = canvas.composite();
    const qint16 wholeIndex = canvas.timeIndex();
    ASSERT_EQ(wholeIndex, 7);

    const auto past = std::chrono::steady_clock::time_point::min();
    canvas.openPage(page, past);
    int parts = 1; // a record in each
    do
        ++parts;
    while (!canvas.drawMore(past));
    EXPECT_EQ(parts, 6);
    EXPECT_FALSE(canvas.isDrawingPage());
    EXPECT_TRUE(canvas.composite() == whole);
    EXPECT_EQ(canvas.timeIndex(), wholeIndex);
    EXPECT_EQ(canvas.takeDirtyRect(), QRect(0, 0, 200, 150));

    // A record made while the page is drawn comes after all of it.
    canvas.openPage(page, past);
    ASSERT_TRUE(canvas.isDrawingPage());
    const qint64 before = canvas.eventStream().size();
    canvas.tools().choosePen(PenKind::Ballpoint);
    stroke({{100, 100}, {110, 100}});
    EXPECT_FALSE(canvas.isDrawingPage());
    EXPECT_EQ(canvas.composite().pixel(150, 20), Palette::rgb(5));
    ASSERT_GT(canvas.eventStream().size(), before);
    EXPECT_EQ(recordsOf(canvas.eventStream()).back().time, wholeIndex);

    // Another page opened meanwhile shows none of the first one's ink.
    canvas.openPage(page, past);
    ASSERT_TRUE(canvas.isDrawingPage());
    canvas.setupPage(QSize(200, 150), 39);
    EXPECT_FALSE(canvas.isDrawingPage());
    EXPECT_EQ(canvas.composite().pixel(150, 20), Palette::pageRgb(39));
}

// The program quitting while an opened page is drawn in parts: the page is
// left unfinished rather than taken as whole from the records drawn so far
// (its last second would come out short), and nothing is recorded over it.
TEST_F(CanvasTest, AStopWhileAPageIsDrawnInPartsLeavesItUnfinished)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(200);
    page->Entry.setHeight(150);
    page->Entry.setDuration(7);
    MemoryStream& events = *page->EventStream;
    AppendRecord(events, 0, PenPoint{120, 90, 0, 6, kBlue, 0});
    AppendRecord(events, 3, PenPoint{30, 140, 0, 3, 2, 0});
    AppendRecord(events, 7, PenPoint{190, 20, 0, 4, 5, 0});
    const qint64 recorded = events.size();
    std::stop_source closing;
    canvas.setStopToken(closing.get_token());
    canvas.openPage(page, std::chrono::steady_clock::time_point::min());
    ASSERT_TRUE(canvas.isDrawingPage());

    closing.request_stop();
    EXPECT_FALSE(canvas.drawMore(std::chrono::steady_clock::time_point::max()));
    canvas.finishDrawing();
    EXPECT_TRUE(canvas.isDrawingPage());
    canvas.tools().choosePen(PenKind::Ballpoint);
    stroke({{100, 100}, {110, 100}});
    canvas.startRecording();
    EXPECT_TRUE(canvas.isStopped());
    canvas.prepareForStore();
    EXPECT_EQ(canvas.eventStream().size(), recorded);
    EXPECT_EQ(page->Entry.duration(), 7);
}

} // namespace
} // namespace lsn::test
