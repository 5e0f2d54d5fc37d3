#include "net/lesson/WebLessonAddress.h"

#include <gtest/gtest.h>

namespace lsn::net {
namespace {

TEST(WebLessonAddress, TheFlagsAreReadOffTheLastCharacters)
{
    struct Case
    {
        const char* url;
        char session;
        char notes;
        bool wantsNotes;
        bool test;
    };
    const Case cases[] = {
        // A test with notes.
        {"http://h/lesson/1.lsn?f=0YT", '0', 'Y', true, true},
        // Without "=" four from the end the notes flag is upper-cased.
        {"http://h/lesson/1.lsn?f=0y", '0', 'Y', true, false},
        {"http://h/lesson/1.lsn?f=1N", '1', 'N', false, false},
        // With "=" it is taken as written, and a lower-case y asks nothing.
        {"http://h/lesson/1.lsn?f=0yT", '0', 'y', false, true},
        {"http://h/lesson/1.lsn?f=0Yx", '0', 'Y', true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const WebLessonAddress address = parseWebLessonAddress(QString::fromLatin1(c.url));
        EXPECT_EQ(address.url, QString::fromLatin1(c.url)); // requested unchanged
        EXPECT_EQ(address.sessionFlag, QLatin1Char(c.session));
        EXPECT_EQ(address.notesFlag, QLatin1Char(c.notes));
        EXPECT_EQ(address.wantsNotes(), c.wantsNotes);
        EXPECT_EQ(address.isTest(), c.test);
        EXPECT_EQ(address.noteChannel, QLatin1Char(c.test ? '3' : '4'));
    }
    // Too short to carry flags: the defaults.
    const WebLessonAddress shortOne = parseWebLessonAddress(QStringLiteral("ab"));
    EXPECT_EQ(shortOne.sessionFlag, QLatin1Char('0'));
    EXPECT_FALSE(shortOne.wantsNotes());
    EXPECT_FALSE(shortOne.isTest());
}

} // namespace
} // namespace lsn::net
