#include "core/raster/WorkBudget.h"

#include "HourPage.h"
#include "InterpreterFixture.h"
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/render/LessonBudget.h"
#include "core/render/PageRenderer.h"

#include <QFileInfo>
#include <functional>
#include <limits>

namespace lsn::test {
namespace {

// What a pen segment costs: its reach on the page, not its coordinates.
TEST(WorkBudgetCost, SegmentsCountWhatLiesOnThePage)
{
    const QSize page(400, 300);
    struct Case
    {
        const char* name;
        QPoint from, to;
        int width;
        qint64 least, most;
    };
    const Case cases[] = {
        {"a dot", {10, 10}, {10, 10}, 3, 9, 40},
        {"across the page", {0, 0}, {399, 0}, 255, 400 * 255, 655 * 255 + 40},
        // The diagonal (500) is estimated from above, never below.
        {"corner to corner", {0, 0}, {399, 299}, 10, 510 * 10, 570 * 10 + 40},
        {"far outside", {-30000, -30000}, {-20000, 30000}, 255, 0, WorkBudget::kRecordPixels},
        // Only the part over the page (and the pen's reach) counts.
        {"through from far away", {-32768, 150}, {32767, 150}, 20, 400 * 20, 460 * 20 + 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 cost = WorkBudget::segment(c.from, c.to, c.width, page);
        EXPECT_GE(cost, c.least);
        EXPECT_LE(cost, c.most);
    }
    EXPECT_EQ(WorkBudget::area(QRect(-65536, -65536, 131072, 131072), page),
              400 * 300 + WorkBudget::kRecordPixels);
}

TEST(WorkBudgetCost, ScaledBitmapsCostTheirDevicePixels)
{
    WorkBudget budget(1000);
    budget.setScale(2);
    EXPECT_TRUE(budget.charge(250));
    EXPECT_FALSE(budget.charge(1));
    EXPECT_EQ(budget.used(), 1004);
}

TEST(WorkBudgetCost, DescribesItsLimitAsAPersonReadsIt)
{
    EXPECT_EQ(WorkBudget(qint64(16) * 1000 * 1000 * 1000).stoppedText(2),
              QStringLiteral("page 3 stopped after 16 billion pixels of drawing work"));
    EXPECT_EQ(WorkBudget(2500000).stoppedText(0),
              QStringLiteral("page 1 stopped after 2.5 million pixels of drawing work"));
}

// Pages of one kind of record asking for far more drawing than the budget,
// followed by a red dot that must never be drawn.
struct HostilePage
{
    const char* name;
    std::function<void(MemoryStream&)> write;
};

constexpr qint64 kBudget = 4 * 1000 * 1000;

class WorkBudgetReplay : public InterpreterTest
{
public:
    std::vector<Diagnostic> faults;

    void writeHostile(const HostilePage& hostile)
    {
        newPage(400, 300);
        hostile.write(*page->EventStream);
        // Red (palette 2) at the far corner: drawn only when the page did not stop.
        add(moveTo(390, 290));
        add(pen(391, 290, 3, 2));
    }
    void prepare(SetupMode mode, int pageIndex = 0)
    {
        faults.clear();
        interpreter.setDiagnostics([this](const Diagnostic& d) { faults.push_back(d); });
        interpreter.setWorkBudget(kBudget);
        interpreter.setStrokeIndexEnabled(false);
        interpreter.setProfile(mode == SetupMode::Timed ? PlaybackProfile::timedPlayer(4)
                                                        : PlaybackProfile::instantPlayer());
        PageSetup setup = PageSetup::of(*page, pageIndex, 4, mode);
        setup.withObjects = false;
        setup.renderStream = false;
        interpreter.setupPage(page, setup);
    }
    std::vector<Diagnostic> budgetFaults() const
    {
        std::vector<Diagnostic> found;
        for (const Diagnostic& d : faults)
            if (d.source == DiagnosticSource::WorkBudget)
                found.push_back(d);
        return found;
    }
    bool redShown() { return shown().pixel(391, 290) == Palette::rgb(2); }
};

template <typename Body>
std::function<void(MemoryStream&)> repeated(int count, Body body,
                                            std::optional<EventKind> kind = std::nullopt)
{
    return [=](MemoryStream& events) {
        for (int i = 0; i < count; ++i) {
            const auto record = body(i);
            ASSERT_TRUE(AppendRecord(events, 0, record, kind.value_or(decltype(record)::kKind)));
        }
    };
}

std::vector<HostilePage> hostilePages()
{
    RegionMove region;
    region.right = 400, region.bottom = 300;
    Figure ellipse = figure(2, -65536, -65536, 65536, 65536, 3, 1);
    ellipse.width = 255;
    LineFigure wave = box(4, 0, 0, 399, 299, 3, 255);
    TextBlock text;
    text.text = QString(400, QLatin1Char('W'));
    text.fontName = QStringLiteral("WenQuanYi Micro Hei");
    text.fontSize = 200;
    return {
        {"wide pen segments",
         repeated(60, [](int i) { return pen(i % 2 ? 399 : 0, i % 2 ? 299 : 0, 255, 3); })},
        {"wide brush segments",
         repeated(60, [](int i) { return pen(i % 2 ? 399 : 0, i % 2 ? 0 : 299, 255, 3, 2); })},
        {"spray", repeated(3000, [](int i) { return pen(i % 380, i / 380 % 280, 10, 3, 4); })},
        {"region lift, move and drop", repeated(60,
                                                [=](int i) {
                                                    RegionMove r = region;
                                                    r.op = quint8(i % 3);
                                                    return r;
                                                })},
        {"huge ellipses", repeated(12, [=](int) { return ellipse; })},
        {"filled rectangles",
         repeated(
             40, [](int) { return box(0, -30000, -30000, 30000, 30000, 3, 255); },
             EventKind::RectFigure)},
        {"huge box ellipses",
         repeated(
             24, [](int) { return box(1, -30000, -30000, 30000, 30000, 3, 255); },
             EventKind::EllipseFigure)},
        {"wavy lines", repeated(60, [=](int) { return wave; })},
        {"whole-page clears", repeated(100, [](int) { return AreaClear{0, 0, 0, 0, 0, 0}; })},
        {"area erasures", repeated(100, [](int) { return AreaClear{0, 0, 0, 400, 300, 1}; })},
        {"large text", repeated(100, [=](int) { return text; })},
        {"highlights", repeated(100,
                                [](int i) {
                                    Figure f = figure(5, 0, 0, 400, 300, 3);
                                    f.param = 100 + i;
                                    return f;
                                })},
    };
}

// Each kind stops its page wherever the page is replayed: the records after
// the budget are left out, it is said once, and the replay returns.
TEST_F(WorkBudgetReplay, HostilePagesStopOnceTheirBudgetIsSpent)
{
    for (const HostilePage& hostile : hostilePages()) {
        SCOPED_TRACE(hostile.name);
        writeHostile(hostile);
        // Without a budget the red dot is drawn: the cases reach it.
        prepare(SetupMode::Instant);
        interpreter.setWorkBudget(std::numeric_limits<qint64>::max() / 16);
        interpreter.renderAll();
        ASSERT_TRUE(redShown());

        const std::vector<std::pair<const char*, std::function<void()>>> paths = {
            {"renderAll",
             [&] {
                 prepare(SetupMode::Instant, 2);
                 interpreter.renderAll();
             }},
            {"fastForward",
             [&] {
                 prepare(SetupMode::Timed, 2);
                 interpreter.fastForward(page->EventStream->size());
             }},
            {"applyRecord",
             [&] {
                 prepare(SetupMode::Timed, 2);
                 int applied = 0;
                 while (interpreter.applyRecord(false))
                     ++applied;
                 EXPECT_LT(applied, int(page->EventStream->size() / 8));
                 // The rest of the page is left, not read: a player plays
                 // its voice on.
                 EXPECT_FALSE(interpreter.atEnd());
                 EXPECT_FALSE(interpreter.applyRecord(true));
             }},
        };
        for (const auto& [name, replay] : paths) {
            SCOPED_TRACE(name);
            replay();
            EXPECT_TRUE(interpreter.budgetSpent());
            EXPECT_FALSE(redShown());
            const std::vector<Diagnostic> stops = budgetFaults();
            ASSERT_EQ(stops.size(), 1u);
            EXPECT_EQ(stops[0].reason,
                      QStringLiteral("page 3 stopped after 4 million pixels of drawing work"));
            EXPECT_GE(stops[0].offset, 0);
        }
    }
}

// A new page starts with the whole budget.
TEST_F(WorkBudgetReplay, EachPageHasABudgetOfItsOwn)
{
    writeHostile(hostilePages()[0]);
    prepare(SetupMode::Instant);
    interpreter.renderAll();
    ASSERT_TRUE(interpreter.budgetSpent());
    newPage(400, 300);
    add(moveTo(390, 290));
    add(pen(391, 290, 3, 2));
    prepare(SetupMode::Instant);
    interpreter.renderAll();
    EXPECT_FALSE(interpreter.budgetSpent());
    EXPECT_TRUE(redShown());
    EXPECT_TRUE(budgetFaults().empty());
}

// Every page of the demo lesson draws as it did before there was a budget,
// and far from it.
TEST(WorkBudgetDemo, TheDemoLessonDrawsUnchanged)
{
    TStreamZLibListV3ListV3 lesson;
    ASSERT_GE(lesson.LoadFromFile(QStringLiteral(LSN_SOURCE_DIR "/samples/demo.lsn")), 0);
    ASSERT_GT(lesson.pageCount(), 0);
    qint64 events = 0;
    LessonBudget wholeLesson(QFileInfo(QStringLiteral(LSN_SOURCE_DIR "/samples/demo.lsn")).size());
    for (int i = 0; i < lesson.pageCount(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(lesson.Pages[size_t(i)]->ParseBlob(), 0);
        events += lesson.Pages[size_t(i)]->EventStream->size();
        for (const SetupMode mode : {SetupMode::Timed, SetupMode::Instant}) {
            PageRenderOptions options;
            options.mode = mode;
            options.pageIndex = i;
            int stops = 0;
            options.diagnostics = [&](const Diagnostic& d) {
                stops += d.source == DiagnosticSource::WorkBudget;
            };
            const QImage budgeted = renderPage(lesson.Pages[size_t(i)], options);
            options.workBudget = std::numeric_limits<qint64>::max() / 16;
            const QImage unbounded = renderPage(lesson.Pages[size_t(i)], options);
            EXPECT_EQ(stops, 0);
            EXPECT_EQ(budgeted, unbounded);
            // Nor does the thumbnail's budget.
            options.workBudget = WorkBudget::kThumbnailPixels;
            renderPage(lesson.Pages[size_t(i)], options);
            EXPECT_EQ(stops, 0);
            // Nor what a whole-lesson command allows the page and the file.
            options.workBudget = WorkBudget::kPagePixels;
            options.lessonBudget = &wholeLesson;
            EXPECT_EQ(renderPage(lesson.Pages[size_t(i)], options), unbounded);
            options.lessonBudget = nullptr;
            EXPECT_EQ(stops, 0);
        }
    }
    EXPECT_GT(events, 10000);
}

// In a whole-lesson command a page may draw in proportion to what it stores:
// a hostile page of a few hundred bytes stops at the floor, the hour-long
// benchmark page (the densest real page known) draws exactly as without.
TEST(LessonBudgetReplay, AHostilePageStopsAtItsShareWhileTheHourPageDrawsWhole)
{
    auto hostile = std::make_shared<TStreamZLibListV3>();
    hostile->ensureStreams();
    hostile->Entry.setWidth(4096);
    hostile->Entry.setHeight(2048);
    for (int i = 0; i < 3000; ++i)
        AppendRecord(*hostile->EventStream, 0,
                     PenPoint{qint16(i % 2 ? 4095 : 0), qint16(i % 2 ? 2047 : 0), 0, 255, 3, 0});
    const qint64 stored = hostile->SerializePage().size();
    ASSERT_LT(stored, 4000);
    ASSERT_EQ(LessonBudget::forStoredBytes(stored), LessonBudget::kPageFloorPixels);

    std::vector<QString> stops;
    PageRenderOptions options;
    options.mode = SetupMode::Instant;
    options.diagnostics = [&](const Diagnostic& d) {
        if (d.source == DiagnosticSource::WorkBudget)
            stops.push_back(d.reason);
    };
    LessonBudget lesson(stored);
    options.lessonBudget = &lesson;
    renderPage(hostile, options);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0], QStringLiteral("page 1 stopped after 64 million pixels of drawing work"));
    // What the page drew is taken from what the file has left.
    EXPECT_LE(lesson.left(), LessonBudget::kLessonFloorPixels +
                                 stored * LessonBudget::kLessonPixelsPerByte -
                                 LessonBudget::kPageFloorPixels);

    // A page that meets its budget always says so: none said means drawn whole.
    auto hour = stampedHourPage();
    LessonBudget hourLesson(hour->SerializePage().size());
    options.lessonBudget = &hourLesson;
    stops.clear();
    for (const SetupMode mode : {SetupMode::Timed, SetupMode::Instant}) {
        options.mode = mode;
        EXPECT_FALSE(renderPage(hour, options).isNull());
    }
    EXPECT_TRUE(stops.empty());
}

// The page's own share, the file's total and what a page gets once the total
// is spent.
TEST(LessonBudgetShares, PagesShareWhatTheFileAllows)
{
    constexpr qint64 K = LessonBudget::kPixelsPerStoredByte;
    const struct
    {
        qint64 stored, allowed;
    } shares[] = {
        {0, LessonBudget::kPageFloorPixels},
        {1000, LessonBudget::kPageFloorPixels},
        {LessonBudget::kPageFloorPixels / K * 3, LessonBudget::kPageFloorPixels / K * 3 * K},
        {qint64(1) << 40, WorkBudget::kPagePixels},
        {std::numeric_limits<qint64>::max(), WorkBudget::kPagePixels},
    };
    for (const auto& share : shares) {
        SCOPED_TRACE(share.stored);
        EXPECT_EQ(LessonBudget::forStoredBytes(share.stored), share.allowed);
    }

    // Table entries pointing at one blob count its bytes once.
    const auto entryOf = [](quint32 offset, quint32 size) {
        auto page = std::make_shared<TStreamZLibListV3>();
        page->Entry.setBlobOffset(offset);
        page->Entry.setBlobSize(size);
        return page;
    };
    const auto first = entryOf(100, 1000000);
    const auto within = entryOf(200, 1000);
    const auto after = entryOf(1000100, 500);
    EXPECT_EQ(LessonBudget::ofPages({first, first, within, after}).left(),
              LessonBudget(1000500).left());

    // Once the total is spent, each page still gets the least.
    LessonBudget lesson(1000000);
    EXPECT_EQ(lesson.pageBudget(*first), std::min(WorkBudget::kPagePixels, 1000000 * K));
    lesson.spend(lesson.left() - 5000000);
    EXPECT_EQ(lesson.pageBudget(*first), 5000000);
    lesson.spend(lesson.left());
    EXPECT_EQ(lesson.pageBudget(*first), LessonBudget::kLeastPagePixels);
}

} // namespace
} // namespace lsn::test
