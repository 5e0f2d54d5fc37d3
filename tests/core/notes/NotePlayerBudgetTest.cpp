#include "NoteSurface.h"
#include "core/events/Palette.h"

#include <functional>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

constexpr qint64 kBudget = 4 * 1000 * 1000;

// Notes of one kind asking for far more drawing than the budget, then a red
// stroke in the corner that must never be drawn.
struct HostileNotes
{
    const char* name;
    std::function<QByteArray(int)> record; // the i-th record
    int count;
};

NotePen pen(int x1, int y1, int x2, int y2, int width, int color = 3)
{
    NotePen p;
    p.x1 = qint16(x1), p.y1 = qint16(y1), p.x2 = qint16(x2), p.y2 = qint16(y2);
    p.width = quint8(width);
    p.color = quint8(color);
    return p;
}

std::vector<HostileNotes> hostileNotes()
{
    return {
        {"wide segments",
         [](int i) { return noteRecord(pen(0, i % 2 ? 299 : 0, 399, i % 2 ? 0 : 299, 255)); }, 60},
        {"regions lifted, moved and dropped",
         [](int i) {
             NoteRegion r;
             r.left = -65536, r.top = -65536, r.right = 65536, r.bottom = 65536;
             r.op = quint8(i % 3);
             return noteRecord(r);
         },
         60},
        {"whole-layer erasures",
         [](int) {
             NoteErase e;
             e.op = quint8(EraseOp::WholeLayer);
             return noteRecord(e);
         },
         100},
        {"huge filled ellipses",
         [](int) {
             NoteLine l;
             l.x1 = -32768, l.y1 = -32768, l.x2 = 32767, l.y2 = 32767;
             l.width = 255;
             l.style = 7;
             return noteRecord(l);
         },
         40},
        {"large text",
         [](int) {
             NoteText t;
             t.text = QString(400, QLatin1Char('W'));
             t.fontName = QStringLiteral("WenQuanYi Micro Hei");
             t.size = 200;
             return noteRecord(t);
         },
         100},
    };
}

QByteArray hostileStream(const HostileNotes& notes)
{
    QByteArray stream;
    for (int i = 0; i < notes.count; ++i)
        stream += notes.record(i);
    return stream + noteRecord(pen(390, 290, 392, 290, 3, 2));
}

TEST(NotePlayerBudget, HostileNotesStopOnceTheirBudgetIsSpent)
{
    for (const HostileNotes& hostile : hostileNotes()) {
        SCOPED_TRACE(hostile.name);
        const QByteArray stream = hostileStream(hostile);
        for (const bool silent : {true, false}) {
            SCOPED_TRACE(silent ? "at once" : "paced");
            NoteSurface page;
            std::vector<Diagnostic> stops;
            page.player->setDiagnostics([&](const Diagnostic& d) {
                if (d.source == DiagnosticSource::WorkBudget)
                    stops.push_back(d);
            });
            NotePlayer::Options options;
            options.silent = silent;
            options.budget = kBudget;
            options.pageIndex = 1;
            QByteArray stored;
            options.store = &stored;
            const NotePlayStats stats = page.player->play(page.layer, stream, options);
            EXPECT_TRUE(stats.budgetSpent);
            EXPECT_LT(stats.records(), hostile.count + 1);
            EXPECT_NE(page.notes().pixel(391, 290), Palette::rgb(2));
            ASSERT_EQ(stops.size(), 1u);
            EXPECT_EQ(stops[0].reason,
                      QStringLiteral("page 2 stopped after 4 million pixels of drawing work"));
        }
        // With room enough the same notes reach the red stroke.
        NoteSurface page;
        NotePlayer::Options unbounded;
        unbounded.budget = std::numeric_limits<qint64>::max() / 16;
        EXPECT_FALSE(page.player->play(page.layer, stream, unbounded).budgetSpent);
        EXPECT_EQ(page.notes().pixel(391, 290), Palette::rgb(2));
    }
}

// Each pass starts with the whole budget; ordinary notes are nowhere near it.
TEST(NotePlayerBudget, EachPassHasABudgetOfItsOwn)
{
    NoteSurface page;
    int stops = 0;
    page.player->setDiagnostics(
        [&](const Diagnostic& d) { stops += d.source == DiagnosticSource::WorkBudget; });
    NotePlayer::Options options;
    options.budget = kBudget;
    EXPECT_TRUE(
        page.player->play(page.layer, hostileStream(hostileNotes()[0]), options).budgetSpent);
    QByteArray handwriting;
    for (int i = 0; i < 2000; ++i)
        handwriting += noteRecord(pen(20 + i % 300, 20 + i / 10, 23 + i % 300, 21 + i / 10, 3, 2));
    EXPECT_FALSE(page.player->play(page.layer, handwriting, options).budgetSpent);
    EXPECT_EQ(page.notes().pixel(21, 20), Palette::rgb(2));
    EXPECT_EQ(stops, 1);
}

} // namespace
} // namespace lsn::test
