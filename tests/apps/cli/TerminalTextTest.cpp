#include "apps/cli/TerminalText.h"

#include <gtest/gtest.h>

namespace lsn::cli {
namespace {

TEST(TerminalText, EscapesWhatATerminalWouldObey)
{
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("第一课 ok.lsn"), QStringLiteral("第一课 ok.lsn")},
        {QStringLiteral("a\nb\r\tc"), QStringLiteral("a\\nb\\r\\tc")},
        {QStringLiteral("\x1b]0;owned\x07\x1b[2J"), QStringLiteral("\\x1b]0;owned\\x07\\x1b[2J")},
        {QString(QChar(0)) + QStringLiteral("\x01\x1f\x7f"),
         QStringLiteral("\\x00\\x01\\x1f\\x7f")},
        {QStringLiteral("\u0080\u009b1m\u00a0"), QStringLiteral("\\u0080\\u009b1m\u00a0")},
        {QStringLiteral("txt.\u202Eexe\u2028"), QStringLiteral("txt.\\u202eexe\\u2028")},
        // An escape already in the text cannot pass for one made here.
        {QStringLiteral("C:\\x1b"), QStringLiteral("C:\\\\x1b")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(terminalText(c.text), c.shown) << c.shown.toStdString();
}

} // namespace
} // namespace lsn::cli
