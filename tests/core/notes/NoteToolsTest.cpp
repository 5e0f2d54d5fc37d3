/*
 * Drives the note tools by simulated press, move and release, then checks both what they draw on
 * the page and which records they write. The tools reach the layer, the stream and the clock
 * through callbacks, so a test can switch the stream off and time stays repeatable. The written
 * stream is then read by NoteReader or played by NotePlayer onto a second page, whose pixels must
 * equal the first. The last test plays damaged and extreme records straight into the player.
 */
#include "core/notes/NoteTools.h"

#include "NoteSurface.h"
#include "core/events/Palette.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

using test::NoteSurface;

// The tools on one page, writing into `stream` on a virtual clock.
struct Drawing
{
    // Declared before tools because members are built in order and tools takes *page.player in its
    // initialiser.
    NoteSurface page;
    QByteArray stream;
    qint64 now = 1000;
    bool hasSection = true;
    // The callbacks hold this, so a Drawing must stay where it was made. A missing section gives a
    // null stream; each clock read adds 16, so runs repeat exactly.
    NoteTools tools{*page.player, [this] { return page.layer; },
                    [this] { return hasSection ? &stream : nullptr; },
                    [this] { return now += 16; }};

    void drag(std::initializer_list<QPoint> points)
    {
        auto it = points.begin();
        tools.press(*it);
        for (++it; it != points.end(); ++it)
            tools.move(*it);
        // The release repeats the last point already moved to, so four pen points give three
        // segments and no fourth record.
        tools.release(*(points.end() - 1));
    }
    std::vector<int> kinds() const
    {
        std::vector<int> out;
        NoteReader reader(stream);
        NoteRecordView v;
        while (reader.next(v))
            out.push_back(v.kind);
        return out;
    }
};

// What each tool draws, replayed from its records onto a fresh page, gives
// the same pixels.
TEST(NoteToolsTest, EveryToolReplaysToTheSamePixels)
{
    struct ToolCase
    {
        const char* name;
        std::function<void(Drawing&)> draw;
        std::vector<int> kinds;
    };
    auto pen = [](Drawing& d, int width) {
        d.tools.setTool(NoteTool::Pen);
        d.tools.setPenWidth(width);
        d.drag({{20, 20}, {60, 40}, {120, 35}, {150, 90}});
    };
    const std::vector<ToolCase> cases = {
        {"pencil", [&](Drawing& d) { pen(d, 3); }, {21, 21, 21}},
        {"brush with pressure",
         [](Drawing& d) {
             d.tools.setTool(NoteTool::Pen);
             d.tools.setPenWidth(1);
             d.tools.setPressureDivisor(kBrushMediumDivisor);
             d.tools.press({30, 30});
             // Set between press and move, so it is in force for the one segment drawn.
             d.tools.setPressure(900);
             d.tools.move({80, 60});
             d.tools.release({80, 60});
         },
         {21}},
        {"small eraser over a stroke",
         [&](Drawing& d) {
             pen(d, 6);
             d.tools.setTool(NoteTool::Eraser);
             d.tools.setEraserSize(kSmallEraserSize);
             d.drag({{55, 30}, {60, 32}, {110, 30}});
         },
         {21, 21, 21, 23, 23}},
        {"area eraser",
         [&](Drawing& d) {
             pen(d, 6);
             d.tools.setTool(NoteTool::Eraser);
             // Size 0 selects erasing by area. The points run up and to the left, and three
             // records come out where the small eraser gave two for as many points.
             d.tools.setEraserSize(0);
             d.drag({{130, 100}, {90, 60}, {50, 10}});
         },
         {21, 21, 21, 23, 23, 23}},
        {"lines and shapes",
         [](Drawing& d) {
             d.tools.setTool(NoteTool::Line);
             // Styles 0 to 10 are eleven lines, each leaving one record in spite of its moves; the
             // lowest ends at y = 10 + 250 + 20 = 280, inside the 300-pixel page.
             for (quint8 style = 0; style <= 10; ++style) {
                 d.tools.setLineStyle(style);
                 const int y = 10 + style * 25;
                 d.drag({{20 + style * 3, y}, {100, y + 10}, {180, y + 20}});
             }
         },
         std::vector<int>(11, 24)},
        {"tick and cross",
         [](Drawing& d) {
             d.tools.setTool(NoteTool::Mark);
             d.tools.setMarkKind(1);
             // A mark is complete on the press: two pen strokes for the tick and four for the
             // cross make the six records.
             d.tools.press({100, 100});
             d.tools.setMarkKind(2);
             d.tools.press({200, 100});
         },
         std::vector<int>(6, 21)},
        {"region lifted, moved and dropped",
         [&](Drawing& d) {
             pen(d, 4);
             d.tools.setTool(NoteTool::Region);
             d.drag({{40, 20}, {100, 60}, {130, 80}});
             d.tools.moveRegion(QRect(200, 150, 90, 60));
             // The drag picks the region up, moveRegion places it and commit ends it; three
             // records of kind 26 come from the whole sequence.
             d.tools.commit();
         },
         {21, 21, 21, 26, 26, 26}},
        {"text",
         [](Drawing& d) {
             NoteText t;
             t.text = QStringLiteral("答案\r\n\r\nx = 2");
             t.size = 14;
             t.color = 0x000000FF;
             t.x = 30;
             t.y = 40;
             d.tools.commitText(t, 0x00FFFFFF);
         },
         {29}},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d;
        c.draw(d);
        EXPECT_EQ(d.kinds(), c.kinds);
        const QImage drawn = d.page.notes();
        // Two blank pages would also compare equal, so the drawing must first differ from an
        // untouched page.
        EXPECT_NE(drawn, NoteSurface().notes()) << "the tool drew nothing";

        NoteSurface replay;
        const NotePlayStats stats = replay.player->play(replay.layer, d.stream);
        EXPECT_EQ(stats.records(), int(c.kinds.size()));
        EXPECT_EQ(replay.notes(), drawn);
    }
}

TEST(NoteToolsTest, AreaEraserErasesTheSameRectangleEitherWay)
{
    auto erased = [](QPoint from, QPoint to) {
        Drawing d;
        d.tools.setTool(NoteTool::Line);
        d.tools.setLineStyle(6); // a filled rectangle to erase from
        d.drag({{10, 10}, {200, 200}});
        d.tools.setTool(NoteTool::Eraser);
        d.tools.setEraserSize(0);
        d.drag({from, (from + to) / 2, to});
        return d.page.notes();
    };
    const QImage forward = erased({50, 40}, {120, 90});
    EXPECT_EQ(erased({120, 90}, {50, 40}), forward);
    EXPECT_EQ(forward.pixel(50, 40), qRgb(255, 255, 255));
    // The right and bottom edges are exclusive: (50, 40) and (119, 89) are erased, while (120, 90)
    // keeps the filled rectangle.
    EXPECT_EQ(forward.pixel(119, 89), qRgb(255, 255, 255));
    EXPECT_NE(forward.pixel(120, 90), qRgb(255, 255, 255));
}

TEST(NoteToolsTest, CrossIsFourArmsWithoutDelay)
{
    Drawing d;
    d.tools.setTool(NoteTool::Mark);
    d.tools.setMarkKind(2);
    d.tools.setPenWidth(2);
    d.tools.press({100, 100});
    // Each pen record is a 3-byte header and a 13-byte body, so four arms make 64 bytes.
    ASSERT_EQ(d.stream.size(), 4 * 16);
    const std::vector<QPoint> ends = {{112, 112}, {88, 88}, {88, 112}, {112, 88}};
    NoteReader reader(d.stream);
    NoteRecordView v;
    for (QPoint end : ends) {
        ASSERT_TRUE(reader.next(v));
        EXPECT_EQ(v.as<NotePen>(), (NotePen{100, 100, qint16(end.x()), qint16(end.y()), 2, 13, 0}));
    }
}

// A dragged line leaves exactly one final record; the previews only show.
TEST(NoteToolsTest, LineIsOneFinalRecord)
{
    Drawing d;
    d.tools.setTool(NoteTool::Line);
    d.tools.setLineStyle(9);
    d.tools.press({10, 10});
    for (int x = 20; x < 200; x += 10)
        d.tools.move({x, 50});
    ASSERT_TRUE(d.tools.preview());
    EXPECT_EQ(d.tools.preview()->final, 0);
    EXPECT_TRUE(d.stream.isEmpty());
    d.tools.release({210, 60});
    ASSERT_EQ(d.kinds(), std::vector<int>{24});
    NoteReader reader(d.stream);
    NoteRecordView v;
    reader.next(v);
    const NoteLine line = *v.as<NoteLine>();
    EXPECT_EQ(line.final, 1);
    // The last move went to (190, 50), so this end point can only come from the release itself.
    EXPECT_EQ(QPoint(line.x2, line.y2), QPoint(210, 60)); // arrows end at the release
}

TEST(NoteToolsTest, TextInTheDefaultColourIsRaisedByOne)
{
    Drawing d;
    NoteText t;
    t.text = QStringLiteral("字");
    t.color = NoteTools::inverse(0x00FFFFFF); // black over a white page
    d.tools.commitText(t, 0x00FFFFFF);
    NoteReader reader(d.stream);
    NoteRecordView v;
    ASSERT_TRUE(reader.next(v));
    // The inverse of white is 0, and as that is the default colour over this page, the record
    // carries 1 instead.
    EXPECT_EQ(v.as<NoteText>()->color, 1u);

    t.text = QStringLiteral("  \r\n ");
    d.tools.commitText(t, 0x00FFFFFF); // blank: nothing
    EXPECT_FALSE(reader.next(v));
}

// Without a section the tools still draw, and nothing is kept; clearing the
// page empties the section's stream and wipes the layer.
TEST(NoteToolsTest, NoSectionKeepsNothingAndClearWipes)
{
    Drawing d;
    d.hasSection = false;
    d.tools.setTool(NoteTool::Pen);
    d.drag({{10, 10}, {50, 50}});
    EXPECT_TRUE(d.stream.isEmpty());
    EXPECT_NE(d.page.notes(), NoteSurface().notes());

    d.hasSection = true;
    d.drag({{10, 60}, {50, 90}});
    EXPECT_FALSE(d.stream.isEmpty());
    d.tools.clearPage();
    EXPECT_TRUE(d.stream.isEmpty());
    EXPECT_EQ(d.page.notes(), NoteSurface().notes());
    EXPECT_EQ(d.tools.tool(), NoteTool::Pointer);
}

// Hostile streams: huge coordinates, damaged and unknown records are drawn
// within the page or skipped; the good records around them still draw.
TEST(NoteToolsTest, HostileRecordsCostOnlyThemselves)
{
    QByteArray stream;
    stream += noteRecord(NotePen{10, 10, 60, 60, 3, 0, 0});
    // This width is 4000000000, more than a 32-bit int holds, so the rectangle has to be clipped
    // without computing it in int.
    stream += noteRecord(NoteRegion{-2000000000, -2000000000, 2000000000, 2000000000, 0, 0});
    stream += noteRecord(NoteRegion{0, 0, 2000000000, 2000000000, 2, 0});
    stream += noteRecord(NoteLine{-32768, -32768, 32767, 32767, 255, 0, 0, 7, 1});
    stream += noteRecord(NoteErase{32767, 32767, -32768, -32768, 1, 0});
    stream += QByteArray::fromHex("150200ffff");   // damaged pen
    stream += QByteArray::fromHex("fe0300010203"); // unknown kind
    stream += noteRecord(NotePen{100, 10, 150, 60, 3, 16, 0});
    // Has to come last, since a length past the end stops the walk.
    stream += QByteArray::fromHex("1dffff00"); // text record running past the end

    NoteSurface page;
    const NotePlayStats stats = page.player->play(page.layer, stream);
    // Only the short pen counts as damaged: extreme coordinates are well formed, and the cut text
    // record is reported by truncated.
    EXPECT_EQ(stats.damaged, 1);
    EXPECT_EQ(stats.unknown, 1);
    EXPECT_TRUE(stats.truncated);
    // (125, 35) is the middle of the last pen stroke, from (100, 10) to (150, 60).
    EXPECT_EQ(page.notes().pixel(125, 35), Palette::rgb(16)); // the last pen still drew
}

} // namespace
} // namespace lsn
