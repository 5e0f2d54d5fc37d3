/*
 * Checks four small sets of player rules without opening a window: which kind a local file is, how
 * dialog filters are put into Qt's form, how seconds become clock text, and which actions are
 * enabled in a given player state. Each rule is a plain function of its input, so the tests are
 * mostly tables of inputs and expected results.
 */
#include "apps/player/ActionRules.h"
#include "apps/player/ClockText.h"
#include "apps/player/FileFilter.h"
#include "apps/player/LocalFileKind.h"

#include <gtest/gtest.h>

using namespace lsn::player;

TEST(LocalFileKind, DispatchByExtension)
{
    // Case does not matter, and only the extension of the last path part counts: a folder called
    // a.lsn does not make readme a lesson, and a file called lsn has no extension. PNG is ignored
    // although the other picture types are taken.
    const std::pair<const char*, LocalFileKind> cases[] = {
        {"/a/lesson.lsn", LocalFileKind::Courseware}, {"/a/LESSON.LSN", LocalFileKind::Courseware},
        {"/a/notes.lsnn", LocalFileKind::Notes},      {"/a/work.LsNf", LocalFileKind::Artwork},
        {"/a/p.gif", LocalFileKind::Picture},         {"/a/p.JPG", LocalFileKind::Picture},
        {"/a/p.jpeg", LocalFileKind::Picture},        {"/a/p.bmp", LocalFileKind::Picture},
        {"/a/p.png", LocalFileKind::Ignored},         {"/a/lesson.lsnp", LocalFileKind::Ignored},
        {"/a/lsn", LocalFileKind::Ignored},           {"/a.lsn/readme", LocalFileKind::Ignored},
    };
    for (const auto& [path, kind] : cases)
        EXPECT_EQ(localFileKind(QString::fromUtf8(path)), kind) << path;
}

TEST(FileFilter, KeepsNamesAndPatternsInQtForm)
{
    EXPECT_EQ(
        qtFileFilters(openDialogFilter()),
        QStringList({QStringLiteral("Lumo支持的文件(*.lsn *.lsnn *.lsnf *.gif *.jpg *.jpeg *.bmp)"),
                     QStringLiteral("Lumo课件文件(*.lsn)"), QStringLiteral("Lumo笔记文件(*.lsnn)"),
                     QStringLiteral("Lumo书法绘画文件(*.lsnf)"),
                     QStringLiteral("图像文件(*.gif *.jpg *.jpeg *.bmp)")}));
    // The text is read in pairs, a name and then its patterns, so this is one filter whose name
    // happens to be "*.jpg", not two filters.
    EXPECT_EQ(qtFileFilters(QStringLiteral("*.jpg|*.bmp")),
              QStringList({QStringLiteral("*.jpg (*.bmp)")}));
    // Semicolons between patterns become spaces, and a last name without patterns is dropped.
    EXPECT_EQ(qtFileFilters(QStringLiteral("Pictures|*.jpg;*.bmp|dangling")),
              QStringList({QStringLiteral("Pictures (*.jpg *.bmp)")}));
    EXPECT_TRUE(qtFileFilters(QString()).isEmpty());
}

TEST(ClockText, HoursMinutesSeconds)
{
    EXPECT_EQ(clockText(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(clockText(65), QStringLiteral("00:01:05"));
    EXPECT_EQ(clockText(49), QStringLiteral("00:00:49"));
    // Hours do not wrap at a day and may grow to three digits.
    EXPECT_EQ(clockText(100 * 3600 + 59), QStringLiteral("100:00:59"));
    // Negative times show as zero.
    EXPECT_EQ(clockText(-3), QStringLiteral("00:00:00"));
    // 3661 is one hour, one minute and one second; the total carries three leading spaces, which
    // are part of the text.
    EXPECT_EQ(totalTimeText(3661), QStringLiteral("   01:01:01"));
}

TEST(ActionRules, EnabledStates)
{
    struct Row
    {
        PlayerState state;
        bool play, pause, previous, next, exportImages, newFile;
    };
    // Sections count from 0, and -1 means that none is current.
    const auto courseware = [](int sections, int current, bool playing, bool audio) {
        PlayerState s;
        s.sectionCount = sections;
        s.currentSection = current;
        s.playing = playing;
        s.sectionHasAudio = audio;
        return s;
    };
    // Two live states that differ only in the drawing permission, so their rows show what the
    // permission alone changes: moving between sections.
    PlayerState liveWithout = courseware(3, 1, false, true);
    liveWithout.mode = PlayMode::Live;
    liveWithout.liveConnected = true;
    PlayerState liveHolder = liveWithout;
    liveHolder.drawingPermission = true;
    PlayerState artwork = courseware(0, -1, false, false);
    artwork.mode = PlayMode::ArtworkOrEditor;

    // The rows cover the ends of a lesson: with three sections, section 0 has no previous and
    // section 2 no next. The fourth row plays a section without audio, where neither play nor
    // pause is enabled. Both live rows turn off image export and new file.
    const Row rows[] = {
        // nothing open: only the always-on actions, export in courseware mode
        {courseware(0, -1, false, false), false, false, false, false, true, true},
        {courseware(3, 0, false, true), true, false, false, true, true, true},
        {courseware(3, 1, true, true), false, true, true, true, true, true},
        {courseware(3, 2, true, false), false, false, true, false, true, true},
        {courseware(1, 0, true, true), false, true, false, false, true, true},
        {liveWithout, true, false, false, false, false, false},
        {liveHolder, true, false, true, true, false, false},
        {artwork, false, false, false, false, false, true},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(i++);
        const ActionStates a = evaluateActions(row.state);
        EXPECT_EQ(a.play, row.play);
        EXPECT_EQ(a.pause, row.pause);
        // Stop has no column of its own, because it is enabled exactly when pause is.
        EXPECT_EQ(a.stop, row.pause);
        EXPECT_EQ(a.previousSection, row.previous);
        EXPECT_EQ(a.nextSection, row.next);
        EXPECT_EQ(a.exportImages, row.exportImages);
        EXPECT_EQ(a.newFile, row.newFile);
        EXPECT_TRUE(a.open && a.fullScreen && a.screenLock);
    }
}
