#include "InterpreterFixture.h"
#include "core/raster/TextBlockRenderer.h"
#include "support/Colors.h"

namespace lsn::test {
namespace {

// A wait is noted as the record's kind and its delay, so the move gives {2, 100} and the pen {0,
// 30}. The box adds no pair, and of these records only the pen and the eraser report their points.
TEST_F(InterpreterTest, ReportsAndWaitsFollowTheKindTable)
{
    add(moveTo(5, 5, 100));
    add(pen(20, 20, 3, 16, 0, 30));
    add(EraserPoint{40, 40, 50, 3});
    add(SecondMark{900}, 1);
    add(box(1, 10, 10, 30, 30, 16), 1, EventKind::RectFigure); // drawn without waiting
    playTimed();
    const std::vector<std::pair<int, int>> waits = {{2, 100}, {0, 30}, {1, 50}, {10, 900}};
    EXPECT_EQ(pacer.waits, waits);
    EXPECT_EQ(observer.reports, (std::vector<QPoint>{{20, 20}, {40, 40}}));
    EXPECT_EQ(pacer.lastSecond, 1);
}

// Fast replay (seeking) skips waits, the pointer and the pen's reports, but
// erasers still report and slide steps are still posted.
TEST_F(InterpreterTest, FastReplaySkipsWaitsPointerAndPenReports)
{
    add(moveTo(5, 5, 100));
    add(pen(20, 20, 3, 16, 0, 30));
    add(EraserPoint{40, 40, 50, 3});
    add(SlideStep{500, 3, 1});
    playTimed(true);
    EXPECT_TRUE(pacer.waits.empty());
    EXPECT_EQ(observer.reports, std::vector<QPoint>{QPoint(40, 40)});
    EXPECT_EQ(observer.slides, (std::vector<std::pair<int, int>>{{3, 1}}));
    EXPECT_EQ(inkBounds(interpreter.layers().cursor->image()), QRect());
    // The pen's line runs from the move's point (5, 5) to (20, 20), so (12, 12) lies on it: ink is
    // drawn even when the waits are skipped.
    EXPECT_EQ(ink().pixel(12, 12), kRed);
}

TEST_F(InterpreterTest, PointerFollowsThePenInNormalPlay)
{
    add(moveTo(30, 40));
    add(pen(60, 70, 3, 16));
    playTimed();
    const Layer* cursor = interpreter.layers().cursor;
    EXPECT_EQ(cursor->location(), QRectF(60, 70, 32, 32));
    EXPECT_EQ(surface.indexOf(cursor), surface.layerCount() - 1);
    EXPECT_NE(inkBounds(cursor->image(), cursor->keyPixel()), QRect());
    // The pointer's surroundings are keyed out: the page shows beside the pen.
    EXPECT_EQ(shownAt(60 + 30, 70 + 2), 0xFFFFFFFF);
}

// Catching up with the voice draws at once, yet the pointer still moves.
TEST_F(InterpreterTest, RecordsBehindTheVoiceDrawAtOnceWithThePointer)
{
    pacer.voiceSecond = 5;
    add(moveTo(30, 40, 200), 2);
    add(moveTo(50, 40, 200), 7);
    playTimed();
    // The voice is at second 5, so the move of second 2 is late and skips its wait, while the move
    // of second 7 waits. The 2 in the pair is the kind of a move, not its second.
    EXPECT_EQ(pacer.waits, (std::vector<std::pair<int, int>>{{2, 200}}));
    EXPECT_EQ(interpreter.layers().cursor->location(), QRectF(50, 40, 32, 32));
}

// Records made before the recording are drawn at once, hidden, and the ink
// shows again from the first recorded record.
TEST_F(InterpreterTest, RecordsBeforeTheRecordingAreDrawnHidden)
{
    add(moveTo(30, 40, 200), -1);
    add(pen(60, 40, 3, 16, 0, 100), -1);
    interpreter.setProfile(PlaybackProfile::timedPlayer(4));
    interpreter.setObjectFolder(objects.path());
    interpreter.setupPage(page, PageSetup::of(*page, 0, 4, SetupMode::Timed));
    // Both records carry second -1, which places them before the recording: despite their delays
    // of 200 and 100 the calls give 0. The third call has nothing left to read and gives a false
    // result.
    EXPECT_EQ(interpreter.applyRecord(false), 0);
    EXPECT_EQ(interpreter.applyRecord(false), 0);
    EXPECT_FALSE(interpreter.applyRecord(false));
    EXPECT_TRUE(pacer.waits.empty());
    EXPECT_FALSE(interpreter.layers().ink->isVisible());
    EXPECT_EQ(inkBounds(interpreter.layers().cursor->image()), QRect());
    EXPECT_EQ(ink().pixel(45, 40), kRed);
}

TEST_F(InterpreterTest, SlideStepsArePostedThenWaitedFor)
{
    add(SlideStep{400, 2, 0});
    playTimed();
    EXPECT_EQ(observer.slides, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(pacer.waits, (std::vector<std::pair<int, int>>{{23, 400}}));
}

// Instant rendering consumes slide steps (and every other record that does
// not draw) and stays in step with the records after them.
TEST_F(InterpreterTest, InstantRenderingConsumesWhatItDoesNotDraw)
{
    add(SlideStep{400, 2, 0});
    add(LessonPause{QStringLiteral("休息")});
    MediaCue cue;
    cue.resId = 4;
    cue.action = 1;
    add(cue);
    add(TrackCue{100, 3, 1});
    add(moveTo(10, 10));
    add(pen(50, 10, 3, 16));
    playInstant();
    EXPECT_TRUE(observer.slides.empty());
    EXPECT_TRUE(observer.mediaCues.empty());
    EXPECT_TRUE(pacer.pauses.empty());
    EXPECT_EQ(interpreter.lastMediaCue()->resId, 4);
    // The line from (10, 10) to (50, 10) covers (30, 10) only if the move and the pen were read
    // from the right place, so skipping an earlier record by a wrong size would show here.
    EXPECT_EQ(shownAt(30, 10), kRed);
}

TEST_F(InterpreterTest, MediaCuesStartNothingWhileSeeking)
{
    MediaCue cue;
    cue.resId = 4;
    cue.action = 1;
    add(cue);
    playTimed(true);
    EXPECT_TRUE(observer.mediaCues.empty());
    interpreter.rewind();
    interpreter.applyRecord(false);
    EXPECT_EQ(observer.mediaCues, (std::vector<std::pair<int, bool>>{{4, false}}));
}

TEST_F(InterpreterTest, TrackCuesOnlyForTheirOwnSoundTrack)
{
    // The table is 1000 bytes long, and a cue applies when its first number equals that length:
    // 999 is dropped, 1000 passes.
    page->MediaTable->assign(QByteArray(1000, 'm'));
    add(TrackCue{999, 3, 1});
    add(TrackCue{1000, 5, 1});
    playTimed(true); // cues apply also when fast
    ASSERT_EQ(observer.trackCues.size(), 1u);
    EXPECT_EQ(observer.trackCues[0].trackPos, 5);
}

// The timed player hands the pause to the pacer with trimmed text and the record's second; the
// editor shows a message instead and keeps the spaces.
TEST_F(InterpreterTest, LessonPauseByProfile)
{
    add(LessonPause{QStringLiteral("  请做练习  ")}, 12);
    playTimed();
    ASSERT_EQ(pacer.pauses.size(), 1u);
    EXPECT_EQ(pacer.pauses[0], std::make_pair(QStringLiteral("请做练习"), qint16(12)));
    rebuildAsEditor();
    EXPECT_EQ(observer.messages,
              std::vector<QString>{QStringLiteral("听课置停：\r\r  请做练习  ")});
}

TEST_F(InterpreterTest, EditorRebuildKeepsTimeIndexAndHighlightTags)
{
    Figure create = figure(5, 10, 10, 50, 50, 16);
    create.param = -17;
    add(create, 3);
    MediaCue cue;
    cue.resId = 9;
    cue.action = 2;
    add(cue, 8);
    AreaClear frame;
    frame.op = 2;
    frame.xa = 50, frame.ya = 50;
    add(frame, 9);
    rebuildAsEditor();
    EXPECT_EQ(interpreter.editorTimeIndex(), 9);
    EXPECT_EQ(interpreter.highestHighlightTag(), 17);
    EXPECT_EQ(observer.mediaCues, (std::vector<std::pair<int, bool>>{{9, true}}));
    EXPECT_FALSE(interpreter.areaFrame().visible);
}

TEST_F(InterpreterTest, RenderAllShowsTheInkAndRaisesTheNotes)
{
    add(pen(50, 10, 3, 16), -1);
    play(PlaybackProfile::timedPlayer(4), SetupMode::Timed);
    EXPECT_FALSE(interpreter.layers().ink->isVisible());
    interpreter.renderAll();
    EXPECT_TRUE(interpreter.layers().ink->isVisible());
    EXPECT_EQ(surface.indexOf(interpreter.layers().notes), surface.layerCount() - 1);
}

// The raw bytes stand where the next record would begin. The line drawn by the move and the pen
// behind them would cross (60, 100); that pixel stays empty and the stream counts as ended,
// although bytes remain.
TEST_F(InterpreterTest, UnknownKindEndsTheStream)
{
    add(pen(50, 10, 3, 16));
    page->EventStream->write(QByteArray("\x07\x00\x00\x00", 4));
    add(moveTo(0, 100));
    add(pen(100, 100, 3, 16));
    playTimed();
    EXPECT_EQ(ink().pixel(60, 100), 0u);
    EXPECT_TRUE(interpreter.atEnd());
}

TextBlock text(const QString& content, int x = 10, int y = 10)
{
    TextBlock t;
    t.x = qint16(x);
    t.y = qint16(y);
    t.text = content;
    t.fontName = QStringLiteral("WenQuanYi Micro Hei");
    t.fontColor = 0x0000FF; // red
    t.fontSize = 12;
    return t;
}

// The ink rows of the image, split into runs separated by empty rows.
std::vector<std::pair<int, int>> inkRowRuns(const QImage& image)
{
    // A run holds its first and last row, both inclusive: ink in rows 3, 4, 5 and 9 gives {3, 5}
    // and {9, 9}.
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < image.height(); ++y) {
        bool any = false;
        for (int x = 0; x < image.width() && !any; ++x)
            any = qAlpha(image.pixel(x, y)) != 0;
        if (any && (runs.empty() || runs.back().second != y - 1))
            runs.push_back({y, y});
        else if (any)
            runs.back().second = y;
    }
    return runs;
}

// A blank line takes the height of the sample text, the same as a line
// holding that text, so the lines after it land where they would below it.
TEST_F(InterpreterTest, BlankTextLinesTakeTheSampleHeight)
{
    add(text(QStringLiteral("中\r\n\r\n中")));
    playTimed();
    const auto blank = inkRowRuns(ink());
    newPage();
    add(text(QStringLiteral("中\r\n") + QString::fromUtf16(kBlankLineSample) +
             QStringLiteral("\r\n中")));
    playTimed();
    const auto filled = inkRowRuns(ink());
    ASSERT_EQ(blank.size(), 2u);
    ASSERT_EQ(filled.size(), 3u);
    EXPECT_EQ(blank[1], filled[2]);
    // The empty rows between the two characters must outnumber the height of one character, so a
    // blank line that collapsed to nothing would fail here.
    EXPECT_GT(blank[1].first - blank[0].second, filled[0].second - filled[0].first);
}

TEST_F(InterpreterTest, ShortTextIsDrawnOnceAsItStands)
{
    add(text(QStringLiteral("字"), 20, 20));
    playTimed();
    const QRect bounds = inkBounds(ink());
    EXPECT_GE(bounds.left(), 20);
    EXPECT_GE(bounds.top(), 20);
    // 24 rows leave room for a single line of size 12, so a second copy set below it would push
    // the bounds past row 43.
    EXPECT_LT(bounds.bottom(), 20 + 24);
    EXPECT_EQ(observer.reports, std::vector<QPoint>{QPoint(20, 20)});
}

} // namespace
} // namespace lsn::test
