/*
 * Exercises IniDocument, which parses the bytes of an INI file, looks up and edits keys by
 * section, and gives the bytes back. Reading is checked against a table of small files, editing by
 * comparing the whole output byte for byte. The last two tests cover the border between them: a
 * value that setValue() accepts must read back unchanged through a new document, and one it
 * refuses must leave the bytes as they were.
 */
#include "os/IniDocument.h"

#include "core/text/GbkCodec.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

const QString kSection = QStringLiteral("lsn_v1");

TEST(IniDocument, ReadsLikeTheWindowsProfileFunctions)
{
    struct Case
    {
        const char* name;
        QByteArray file;
        // nullopt means the key was not found, while an empty string means it is there with no
        // value. In the quoted case the outer blanks go first, then the quotes, which leaves the
        // inner blanks: " 3 ".
        std::optional<QString> expected;
    } cases[] = {
        {"section and key ignore case", "[LSN_V1]\npensize=5\n", QStringLiteral("5")},
        {"blanks trimmed, one pair of quotes removed", "[lsn_v1]\n  PenSize =  \" 3 \"  \n",
         QStringLiteral(" 3 ")},
        {"single quotes too", "[lsn_v1]\r\nPenSize='x'\r\n", QStringLiteral("x")},
        {"unmatched quote kept", "[lsn_v1]\nPenSize=\"x\n", QStringLiteral("\"x")},
        {"empty value", "[lsn_v1]\nPenSize=\n", QString()},
        {"first key wins", "[lsn_v1]\nPenSize=1\nPenSize=2\n", QStringLiteral("1")},
        {"first section wins", "[lsn_v1]\nA=1\n[lsn_v1]\nPenSize=2\n", std::nullopt},
        {"other section", "[other]\nPenSize=1\n[lsn_v1]\nA=2\n", std::nullopt},
        {"key before any section", "PenSize=1\n[lsn_v1]\n", std::nullopt},
        {"no final line end", "[lsn_v1]\nPenSize=7", QStringLiteral("7")},
        {"garbage lines skipped", "\xff\xfe[\n[lsn_v1]\n=\n\x81\nPenSize=8\n", QStringLiteral("8")},
        {"code page 936 text", "[lsn_v1]\nPenSize=\xB5\xDA\n", QStringLiteral("第")},
        {"ideographic space is no blank", "[lsn_v1]\nPenSize=\xA1\xA1x \n",
         QStringLiteral("\u3000x")},
    };
    // The byte 0x81 can begin a two-byte character in code page 936, so the garbage case also
    // shows that it does not swallow the line end before PenSize=8.
    for (const Case& c : cases)
        EXPECT_EQ(IniDocument(c.file).value(kSection, QStringLiteral("PenSize")), c.expected)
            << c.name;
}

TEST(IniDocument, EditsKeepEveryOtherLineAndTheFilesLineEnds)
{
    IniDocument crlf(QByteArray("; kept\r\n[other]\r\nPenSize=1\r\n[lsn_v1]\r\nPenSize=3\r\n"
                                "\r\n[tail]\r\nB=2"));
    // The line is rewritten with the caller's spelling of the key, and PenSize in [other] stays 1.
    ASSERT_TRUE(crlf.setValue(kSection, QStringLiteral("pensize"), QStringLiteral("5")));
    // A new key goes after the last entry of its section, ahead of the blank line that sets off
    // [tail].
    ASSERT_TRUE(crlf.setValue(kSection, QStringLiteral("ColorType"), QStringLiteral("13")));
    // The last line, B=2, has no line end, so one is added before the blank line and the new
    // section.
    ASSERT_TRUE(crlf.setValue(QStringLiteral("new"), QStringLiteral("K"), QStringLiteral("v")));
    EXPECT_EQ(crlf.toBytes(),
              QByteArray("; kept\r\n[other]\r\nPenSize=1\r\n[lsn_v1]\r\npensize=5\r\n"
                         "ColorType=13\r\n\r\n[tail]\r\nB=2\r\n\r\n[new]\r\nK=v\r\n"));

    IniDocument lf(QByteArray("[lsn_v1]\nA=1\nB=2\n"));
    EXPECT_TRUE(lf.remove(kSection, QStringLiteral("a")));
    // A second removal finds nothing and reports false.
    EXPECT_FALSE(lf.remove(kSection, QStringLiteral("A")));
    ASSERT_TRUE(lf.setValue(kSection, QStringLiteral("C"), QStringLiteral("3")));
    EXPECT_EQ(lf.toBytes(), QByteArray("[lsn_v1]\nB=2\nC=3\n"));

    // With no lines to copy the style from, line ends are plain \n, and no blank line precedes the
    // first section.
    IniDocument empty;
    ASSERT_TRUE(empty.setValue(kSection, QStringLiteral("A"), QStringLiteral("1")));
    EXPECT_EQ(empty.toBytes(), QByteArray("[lsn_v1]\nA=1\n"));
}

// 乗, 乕 and 乚 end in the bytes '\', '[' and ']' in code page 936.
TEST(IniDocument, AwkwardValuesReadBackUnchanged)
{
    const QString values[] = {
        QStringLiteral("听着听着别睡着噢。"),
        QStringLiteral("乗乕乚"),
        QStringLiteral(" lead"),
        QStringLiteral("trail\t"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'q'"),
        QStringLiteral("\""),
        QStringLiteral("\"\""),
        QString(),
        QStringLiteral("a=b;c"),
        QStringLiteral("[lsn_v1]"),
    };
    // Reading trims blanks and drops one pair of quotes, so values such as " lead" or "'q'"
    // survive only if writing allows for that. The empty value must come back as present, not as
    // nullopt.
    for (const QString& value : values) {
        IniDocument doc;
        ASSERT_TRUE(doc.setValue(kSection, QStringLiteral("K"), value)) << value.toStdString();
        EXPECT_EQ(IniDocument(doc.toBytes()).value(kSection, QStringLiteral("K")), value)
            << value.toStdString();
    }
    IniDocument doc;
    ASSERT_TRUE(doc.setValue(kSection, QStringLiteral("PauseMessage"), QStringLiteral("别睡")));
    EXPECT_EQ(doc.toBytes(), "[lsn_v1]\nPauseMessage=" + encodeGbk(QStringLiteral("别睡")) + "\n");
}

TEST(IniDocument, RefusesKeysAndValuesThatWouldChangeOtherLines)
{
    const QByteArray original("[lsn_v1]\nA=1\n");
    // A key a=b would read back as key a with value b=v, because a line is split at its first
    // equals sign. The length 3 carries the NUL between 1 and 2 into the string, where it would
    // otherwise end it.
    const std::pair<QString, QString> refused[] = {
        {QString(), QStringLiteral("v")},
        {QStringLiteral("a=b"), QStringLiteral("v")},
        {QStringLiteral("[x"), QStringLiteral("v")},
        {QStringLiteral(" a"), QStringLiteral("v")},
        {QStringLiteral("键"), QStringLiteral("v")},
        {QStringLiteral("A"), QStringLiteral("1\nPlayPasswd=x")},
        {QStringLiteral("A"), QStringLiteral("1\r[other]")},
        {QStringLiteral("A"), QString::fromUtf16(u"1\0002", 3)},
        {QStringLiteral("A"), QStringLiteral("😀")}, // not in code page 936
    };
    for (const auto& [key, value] : refused) {
        IniDocument doc(original);
        EXPECT_FALSE(doc.setValue(kSection, key, value))
            << key.toStdString() << value.toStdString();
        EXPECT_EQ(doc.toBytes(), original);
    }
}

} // namespace
} // namespace lsn
