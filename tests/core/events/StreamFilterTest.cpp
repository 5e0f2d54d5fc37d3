/*
 * Runs the filter that takes one second's pen points and pointer moves out of an event stream,
 * with a scripted prompter answering in place of the user. The filter proposes the second with the
 * most pen points, asks once, rewrites the stream and then reports that it is done. The expected
 * stream comes from the same lesson() helper with that second left out, so input and expectation
 * are built by the same code.
 */
#include "core/events/StreamFilter.h"

#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/MemoryStream.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>
#include <optional>

namespace lsn {
namespace {

// A lesson with 40 pen points in second 3 and 12 in second 5, each stroke
// begun by a pointer move, with other kinds in the same seconds. Leaving out
// second `skipped` gives what the filter should produce for it.
QByteArray lesson(std::optional<int> skipped = std::nullopt)
{
    MemoryStream s;
    // An empty `skipped` equals no second, so everything is written. With a value, the pointer
    // move and the points of that second are left out.
    auto stroke = [&](qint16 second, int points) {
        if (skipped != second)
            AppendRecord(s, second, PointerMove{10, 10, 0});
        for (int i = 0; i < points; ++i) {
            if (skipped != second)
                AppendRecord(s, second, PenPoint{static_cast<qint16>(i), 20, 15, 3, 13, 0});
        }
    };
    // This record and the line, eraser and marker records below are written without a test of
    // `skipped`: the filter must keep them even in the second it clears.
    AppendRecord(s, 3, SecondMark{1000});
    stroke(3, 40);
    if (skipped != 4)
        AppendRecord(s, 4, PointerMove{50, 50, 0});
    AppendRecord(s, 5, LineFigure{1, 2, 16, 0, 0, 100, 100, 30});
    stroke(5, 12);
    AppendRecord(s, 5, EraserPoint{1, 1, 5, 3});
    // A marker point has the layout of a pen point and differs by kind alone, so the filter must
    // go by the kind.
    AppendRecord(s, 6, PenPoint{1, 1, 1, 1, 1, 0}, EventKind::MarkerPoint);
    stroke(6, 2);
    return s.bytes();
}

TEST(StreamFilter, ProposesTheBusiestSecondAndRemovesTheChosenOne)
{
    struct Case
    {
        const char* name;
        // No value means that the user cancelled.
        std::optional<QString> answer;
        std::optional<int> removed; // nothing: the stream stays as it was
    } cases[] = {
        {"answer 5", QStringLiteral("5"), 5},
        {"answer with blanks", QStringLiteral(" 6 "), 6},
        {"not a number means the proposal", QStringLiteral("五"), 3},
        {"a second with a pointer move only", QStringLiteral("4"), 4},
        {"a second with nothing to remove", QStringLiteral("9"), std::nullopt},
        {"cancel", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStream events(lesson());
        test::ScriptedPrompter prompter;
        prompter.textAnswers.push_back(c.answer);

        // The result says whether anything was removed. Answer 9 gives false, like a cancel, but
        // still ends with the closing message.
        EXPECT_EQ(StreamFilter(events, prompter), c.removed.has_value());

        ASSERT_EQ(prompter.textRequests.size(), 1u);
        // The count covers pen points only: second 3 also holds a pointer move and a second mark,
        // which would make 42.
        EXPECT_EQ(prompter.textRequests[0].caption, QStringLiteral("在3秒中有40个包是否正常？"));
        EXPECT_EQ(prompter.textRequests[0].prompt,
                  QStringLiteral("那么输入您想过滤的第几秒的所有包"));
        EXPECT_EQ(prompter.textRequests[0].initialText, QStringLiteral("3"));
        EXPECT_EQ(events.bytes(), lesson(c.removed));
        ASSERT_EQ(prompter.messages.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(prompter.messages[0].text, QStringLiteral("处理完毕。"));
            EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Information);
            EXPECT_TRUE(prompter.messages[0].caption.isEmpty());
        }
    }
}

TEST(StreamFilter, KeepsBytesItCannotReadAsRecords)
{
    MemoryStream events;
    AppendRecord(events, 0, PenPoint{});
    const QByteArray unreadable = QByteArray::fromHex("07000000"
                                                      "000000");
    // AppendRecord has left the position at the end, so these seven bytes follow the pen record.
    // They start with kind 7, which has no size, and must be copied as they are.
    events.write(unreadable);
    test::ScriptedPrompter prompter;
    prompter.textAnswers.push_back(QStringLiteral("0"));

    // The only readable record is in second 0 and goes; the tail stays although its bytes look
    // like time 0 too.
    EXPECT_TRUE(StreamFilter(events, prompter));
    EXPECT_EQ(events.bytes(), unreadable);
}

TEST(StreamFilter, EmptyStreamProposesSecondZero)
{
    MemoryStream events;
    test::ScriptedPrompter prompter;
    prompter.textAnswers.push_back(QStringLiteral("0"));

    // With no points to count the question is still asked, proposing second 0 with a count of 0,
    // and the result is false because nothing was there to remove.
    EXPECT_FALSE(StreamFilter(events, prompter));
    EXPECT_EQ(prompter.textRequests.at(0).caption, QStringLiteral("在0秒中有0个包是否正常？"));
    EXPECT_EQ(events.size(), 0);
}

} // namespace
} // namespace lsn
