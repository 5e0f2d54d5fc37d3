#include "ui/InterfaceLanguage.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace lsn {
namespace {

TEST(InterfaceLanguage, TheSettingWinsAndAnyOtherLanguageIsChinese)
{
    struct Case
    {
        const char* setting;
        const char* desktop;
        InterfaceLanguage expected;
    };
    const Case cases[] = {
        {"", "en_US.UTF-8", InterfaceLanguage::English},
        {"", "en", InterfaceLanguage::English},
        {"", "zh_CN.UTF-8", InterfaceLanguage::Chinese},
        {"", "de_DE.UTF-8", InterfaceLanguage::Chinese},
        {"", "C.UTF-8", InterfaceLanguage::Chinese},
        {"", "", InterfaceLanguage::Chinese},
        {"  ", "en_GB", InterfaceLanguage::English}, // a blank setting is no setting
        {"en", "zh_CN.UTF-8", InterfaceLanguage::English},
        {"zh_CN", "en_US.UTF-8", InterfaceLanguage::Chinese},
        {"fr", "en_US.UTF-8", InterfaceLanguage::Chinese},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            chooseInterfaceLanguage(QString::fromLatin1(c.setting), QString::fromLatin1(c.desktop)),
            c.expected)
            << "setting '" << c.setting << "', desktop '" << c.desktop << "'";
}

// Sets the locale variables for one case and puts the old ones back.
class LocaleVariables
{
public:
    LocaleVariables()
    {
        for (const char* name : kNames)
            saved_.push_back(qEnvironmentVariableIsSet(name)
                                 ? std::optional<QByteArray>(qgetenv(name))
                                 : std::nullopt);
    }
    ~LocaleVariables()
    {
        for (size_t i = 0; i < std::size(kNames); ++i)
            set(kNames[i], saved_[i]);
    }
    static void set(const char* name, const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::optional<QByteArray>> saved_;
};

TEST(InterfaceLanguage, DesktopLanguageFollowsTheCLibrarysOrder)
{
    struct Case
    {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // nullptr: unset.
    const Case cases[] = {
        {"en_GB:zh_CN", "zh_CN.UTF-8", nullptr, nullptr, "en_GB"},
        {nullptr, "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"},
        {nullptr, nullptr, "en_US.UTF-8", "zh_CN.UTF-8", "en_US.UTF-8"},
        {nullptr, nullptr, nullptr, "en_AU.UTF-8", "en_AU.UTF-8"},
        {"", "", "", "zh_CN.GB18030", "zh_CN.GB18030"},
        // The "C" locale shows untranslated texts whatever LANGUAGE says.
        {"en_US", "C", nullptr, nullptr, "C"},
    };
    const LocaleVariables restore;
    for (const Case& c : cases) {
        const char* values[] = {c.language, c.all, c.messages, c.lang};
        for (size_t i = 0; i < std::size(values); ++i)
            LocaleVariables::set(LocaleVariables::kNames[i],
                                 values[i] ? std::optional<QByteArray>(values[i]) : std::nullopt);
        EXPECT_EQ(desktopLanguage(), QString::fromLatin1(c.expected)) << c.expected;
    }
}

// The English catalogue: every text translated, each translation keeping
// the place-holders and the menu mnemonic of its source.
TEST(InterfaceLanguage, EnglishCatalogueIsCompleteAndKeepsPlaceHolders)
{
    QFile file(QStringLiteral(LSN_TS_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << LSN_TS_FILE;
    QXmlStreamReader xml(&file);
    static const QRegularExpression placeHolder(QStringLiteral("%\\d"));
    auto marks = [](const QString& text) {
        QStringList found;
        for (auto it = placeHolder.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        found.sort();
        return found;
    };
    int messages = 0;
    QString source;
    QStringList problems;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QLatin1String("translation")) {
            ++messages;
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!type.isEmpty() || text.isEmpty())
                problems << QStringLiteral("not finished: ") + source;
            else if (marks(source) != marks(text) ||
                     source.count(QLatin1Char('&')) != text.count(QLatin1Char('&')))
                problems << QStringLiteral("place-holders differ: ") + source +
                                QStringLiteral(" -> ") + text;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 0);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace lsn
