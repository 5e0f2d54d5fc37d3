#include "net/http/FormFields.h"

#include "net/http/HttpSettings.h"

#include <gtest/gtest.h>

namespace lsn::net {
namespace {

TEST(FormFields, ValuesGoOutAsPercentEncodedCodePage936)
{
    // 王 is CD F5 and 秘 is C3 D8 in code page 936; separators inside a
    // value must not start a field of their own.
    const FormFields fields{{QStringLiteral("user"), QStringLiteral("王")},
                            {QStringLiteral("passwd"), QStringLiteral("秘 a&b=c+%")}};
    EXPECT_EQ(fields.encoded(), QByteArray("user=%CD%F5&passwd=%C3%D8+a%26b%3Dc%2B%25"));
    EXPECT_EQ(FormFields().encoded(), QByteArray());
}

TEST(HttpSettings, PlainRemoteHostsAreTheOnesThatWarn)
{
    const std::pair<const char*, bool> cases[] = {
        {"http://platform.example.org/", true},
        {"http://10.0.0.5:8080/", true},
        {"HTTP://Example.org", true},
        {"https://platform.example.org/", false},
        {"http://127.0.0.1:9000/", false},
        {"http://127.8.0.1/", false},
        {"http://[::1]:80/", false},
        {"http://localhost/", false},
    };
    for (const auto& [url, warns] : cases) {
        EXPECT_EQ(isPlainRemote(QUrl(QString::fromLatin1(url))), warns) << url;
    }
}

TEST(HttpSettings, EnvironmentOverridesSettingOverridesBuild)
{
    const QByteArray saved = qgetenv("LSN_PLATFORM_URL");
    qunsetenv("LSN_PLATFORM_URL");
    const QUrl built = HttpSettings::defaults().platformUrl;
    EXPECT_TRUE(built.isValid());
    EXPECT_EQ(HttpSettings::defaults(QStringLiteral(" https://a.example/ ")).platformUrl,
              QUrl(QStringLiteral("https://a.example/")));
    qputenv("LSN_PLATFORM_URL", "http://127.0.0.1:1");
    EXPECT_EQ(HttpSettings::defaults(QStringLiteral("https://a.example/")).platformUrl,
              QUrl(QStringLiteral("http://127.0.0.1:1")));
    if (saved.isNull()) {
        qunsetenv("LSN_PLATFORM_URL");
    } else {
        qputenv("LSN_PLATFORM_URL", saved);
    }
}

} // namespace
} // namespace lsn::net
