/*
 * Checks the two decisions made before an object on a page is handed to the desktop: which link
 * targets become a web address, and which attachment files count as able to run code. Both tests
 * walk a table of cases and name the failing row in the message. The link test is pure string
 * work, while the attachment test writes real files to a temporary folder, since name, content and
 * permissions all matter.
 */
#include "ui/objects/ObjectServices.h"

#include "support/TempDir.h"

#include <QFile>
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
        // The failure message reads url only once the expectation has failed, which is exactly
        // when it holds a value. In the other branch value_or turns a refusal into an empty
        // address, which then fails the comparison.
        if (*c.url == '\0')
            EXPECT_FALSE(url.has_value()) << c.target << " -> " << url->toString().toStdString();
        else
            EXPECT_EQ(url.value_or(QUrl()).toString(), QString::fromUtf8(c.url)) << c.target;
    }
}

// Attachments the desktop would run rather than show, by name or content.
TEST(ObjectServices, AttachmentsThatCanRunCodeAreRecognised)
{
    const struct
    {
        const char* name;
        // A plain literal converts only up to its first zero byte, so the ELF row passes its
        // length: 8 bytes plus 56 zeros make 64. Its literal is split because the E would
        // otherwise be read as part of the hex escape.
        QByteArray content;
        bool runs;
    } cases[] = {
        {"notes.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c x\n", true},
        {"setup.sh", "#!/bin/sh\necho hi\n", true},
        {"readme.txt", "#!/bin/sh\necho hi\n", true}, // a script behind a harmless name
        {"tool.py", "print(1)\n", true},
        {"game.exe", "MZ\x90\x00\x03\x00\x00\x00", true},
        {"lib",
         QByteArray("\x7f"
                    "ELF\x02\x01\x01\x00",
                    8) +
             QByteArray(56, '\0'),
         true},
        {"worksheet.doc", QByteArray(300, 'a'), false},
        {"photo.png", "\x89PNG\r\n\x1a\n", false},
        {"notes.txt", "plain words\n", false},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.name));
        test::writeFile(path, c.content);
        EXPECT_EQ(mayRunCode(path), c.runs) << c.name;
    }
    // The executable bit alone is enough.
    const QString marked = dir.file(QStringLiteral("marked.doc"));
    // Same content and extension as the worksheet.doc row, which is not flagged, so only the
    // permission can change the answer.
    test::writeFile(marked, QByteArray(300, 'a'));
    QFile::setPermissions(marked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(mayRunCode(marked));
}

} // namespace
} // namespace lsn
