#include "ui/objects/ObjectServices.h"

#include <gtest/gtest.h>

namespace lsn {
namespace {

TEST(ObjectServices, LinkTargetsOpenOnlyAsWebAddresses)
{
    const struct
    {
        const char* target;
        const char* url; // empty: refused
    } cases[] = {
        {"http://example.org/a?b=1", "http://example.org/a?b=1"},
        {"  HTTPS://example.org ", "https://example.org"},
        {"www.example.org/lesson", "http://www.example.org/lesson"},
        {"example.org:8080/x", "http://example.org:8080/x"},
        {"mailto:teacher@example.org", "mailto:teacher@example.org"},
        {"ftp://files.example.org/a.zip", "ftp://files.example.org/a.zip"},
        {"file:///etc/passwd", ""},
        {"/usr/bin/xterm", ""},
        {"c:\\windows\\system32\\cmd.exe", ""},
        {"javascript:alert(1)", ""},
        {"smb://server/share", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url = webLinkUrl(QString::fromUtf8(c.target));
        if (*c.url == '\0')
            EXPECT_FALSE(url.has_value()) << c.target << " -> " << url->toString().toStdString();
        else
            EXPECT_EQ(url.value_or(QUrl()).toString(), QString::fromUtf8(c.url)) << c.target;
    }
}

} // namespace
} // namespace lsn
