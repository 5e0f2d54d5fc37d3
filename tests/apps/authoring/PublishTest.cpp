// Handing the lesson on from the editor: save-as, the password, the
// platform copy and its batch conversion, the self-playing program and the
// hand-over to a real player.
#include "EditorTestSupport.h"
#include "apps/authoring/publish/Batchlsn2lsnpForm.h"
#include "apps/authoring/publish/BusyWork.h"
#include "apps/authoring/publish/PlayerLauncher.h"
#include "apps/authoring/publish/PropertiesForm.h"
#include "apps/authoring/publish/PublishCommands.h"
#include "apps/authoring/publish/PublishDialogs.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/format/CoursewareLayout.h"
#include "core/format/MemoryStream.h"
#include "core/format/PasswordDigest.h"
#include "core/format/StreamZLib.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/format/StreamZLibV3.h"
#include "core/record/DrawCanvas.h"
#include "os/CommandChannel.h"
#include "os/ProtectedSecrets.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTest>
#include <QtEndian>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace lsn::test {
namespace {

using authoring::DocumentProperties;
using authoring::PlayerLauncher;
using authoring::PublishCommands;
using authoring::TmainForm;

// The build has to define these macros as string literals, because they are pasted into
// QStringLiteral and joined to other literals at compile time.
const QString kPlayer = QStringLiteral(LSN_PLAYER_PROGRAM);
const QString kCli = QStringLiteral(LSN_CLI_PROGRAM);
// The demo is shared by the tests, so they only read or copy it. A test that saves must first copy
// it into its own temporary folder.
const QString kDemo = QStringLiteral(LSN_SAMPLES_DIR "/demo.lsn");

// Answers the publishing dialogs from queues and notes what each dialog was given. A test fills
// the queues before it triggers a command and inspects the notes afterwards, so no modal window
// can block the run.
class ScriptedPublishDialogs : public authoring::PublishDialogs
{
public:
    std::optional<DocumentProperties> editProperties(const DocumentProperties& current) override
    {
        shown.push_back(current);
        // Two states count as Cancel: an empty queue and a queued nullopt. Only the nullopt is
        // taken off, so {nullopt, "x"} means cancel once, then answer "x". The emptiness test has
        // to come first because front() on an empty deque is undefined.
        if (passwords.empty() || !passwords.front()) {
            if (!passwords.empty())
                passwords.pop_front();
            return std::nullopt;
        }
        // Starting from a copy sends the file name and page count back unchanged, so the password
        // is the only edit a scripted user makes.
        DocumentProperties edited = current;
        edited.password = *passwords.front();
        passwords.pop_front();
        return edited;
    }
    QString chooseFolder(const QString& caption) override
    {
        captions << caption;
        // With no folder queued the answer is an empty string, which stands for a dismissed folder
        // dialog.
        if (folders.empty())
            return {};
        const QString folder = folders.front();
        folders.pop_front();
        return folder;
    }

    // One entry is used per opening of the properties dialog: a text is confirmed as typed, blanks
    // included, and nullopt cancels.
    std::deque<std::optional<QString>> passwords;
    // Holds the properties each opening started with, cancelled ones too, so the index equals the
    // number of earlier openings.
    std::vector<DocumentProperties> shown;
    std::deque<QString> folders;
    QStringList captions;
};

// An editor window over private folders and scripted dialogs, with no
// player installed beside it.
class PublishTest : public ::testing::Test
{
protected:
    // The sound set-up has to come before the window is made. The members the window points to are
    // already built when this body runs.
    PublishTest()
    {
        useNoSoundServer();
        window = makeWindow(prompter, dialogs);
    }

    // Takes the prompter and dialogs as arguments so that a second window can keep its messages
    // apart from the first. The publishing dialogs and the clock are shared by all windows of a
    // test. The environment stores plain pointers, so whatever is passed in must outlive the
    // window.
    std::unique_ptr<TmainForm> makeWindow(ScriptedPrompter& p, ScriptedDialogs& d)
    {
        authoring::EditorEnvironment environment;
        environment.prompter = &p;
        environment.dialogs = &d;
        environment.publishDialogs = &publishDialogs;
        environment.ticks = &clock;
        environment.hasTablet = [] { return true; };
        environment.version = QStringLiteral("0.1.0");
        // This folder does not exist at first. A test that wants a player beside the editor
        // creates it and puts the program there.
        environment.programFolder = dir.file(QStringLiteral("bin"));
        auto made = std::make_unique<TmainForm>(std::move(environment));
        made->resize(1100, 800);
        made->show();
        return made;
    }

    // Makes the lesson differ from its saved state with one short drawing: key R, a drag over
    // three points, key S. It also empties the message list, so call it before the step whose
    // messages are to be checked.
    void recordAStroke()
    {
        auto* view = window->canvasView();
        QTest::keyClick(view, Qt::Key_R);
        // The clock is manual, so this line is what puts time between the key press and the drag,
        // and the recorded times do not depend on the machine's speed.
        clock.advance(200);
        drag(view, {{100, 100}, {160, 120}, {220, 180}});
        QTest::keyClick(view, Qt::Key_S);
        // Without a sound server the capture says it cannot start; the
        // drawing is kept all the same.
        prompter.messages.clear();
    }

    // Replaces any answers still queued, so the save dialog is sure to get this path, and passes
    // on whether the save succeeded.
    bool saveAs(const QString& path)
    {
        dialogs.answers = {path};
        return window->saveCoursewareAs();
    }

    // Gives the message texts in the order they appeared, which lets a test compare the whole
    // conversation at once and notice an extra message as well as a missing one.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& shown : prompter.messages)
            texts << shown.text;
        return texts;
    }

    // Writes the setting without checking the path, so a path to nothing serves as "the configured
    // player is missing".
    void usePlayer(const QString& path)
    {
        window->settings().store().setValue(QStringLiteral("lnzPlayFile"), path);
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // window goes before the dialogs, prompter and clock it points to. A new member that the
    // window uses belongs above it.
    UserFoldersGuard folders;
    TempDir dir;
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    ScriptedPublishDialogs publishDialogs;
    ManualTickSource clock{5000};
    std::unique_ptr<TmainForm> window;
};

struct CliRun
{
    // Stays at -1 unless the program exits normally, so a crash cannot pass for the success code
    // 0.
    int exitCode = -1;
    QString out;
};

// Runs the command line tool and blocks without a time limit until it ends. Only standard output
// is collected; error text is not part of the result.
CliRun runCli(const QStringList& arguments)
{
    QProcess process;
    process.start(kCli, arguments);
    process.waitForFinished(-1);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

// Gives the bytes in the form in which the background and logo streams of a page hold their
// pictures.
QByteArray compressed(const QByteArray& plain)
{
    MemoryStream in(plain), out;
    CompressStream(&in, &out);
    return out.bytes();
}

// Makes a small picture of one colour. Different colours give different bytes, so a background and
// a logo that changed places would be noticed.
QByteArray pngBytes(QColor color)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Loads a lesson and parses every page, as the streams are compared page by page afterwards. A
// load result below 1 or a negative parse result on a single page gives nullptr, so callers must
// test the pointer before using it.
std::unique_ptr<TStreamZLibListV3ListV3> loadParsed(const QString& path)
{
    auto lesson = std::make_unique<TStreamZLibListV3ListV3>();
    if (lesson->LoadFromFile(path) < 1)
        return nullptr;
    for (const auto& page : lesson->Pages) {
        if (page->ParseBlob() < 0)
            return nullptr;
    }
    return lesson;
}

// The demo lesson with every stream filled on its last page, beside the
// recorded events, voice and picture resources its pages already hold.
QString lessonWithEveryStream(const TempDir& dir)
{
    // An empty path is this helper's only sign of failure, both here and when saving, so the
    // caller has to check it before opening the file.
    auto lesson = loadParsed(kDemo);
    if (!lesson)
        return {};
    // Refers into the lesson, which must stay alive until it has been saved.
    TStreamZLibListV3& page = *lesson->Pages.back();
    page.BackgroundStream->assign(compressed(pngBytes(Qt::yellow)));
    page.LogoStream->assign(compressed(pngBytes(Qt::blue)));
    // The values differ from each other, so two placement fields swapped on the way would change
    // the compared bytes.
    page.LogoPlacement.setTop(10);
    page.LogoPlacement.setLeft(700);
    page.LogoPlacement.setOpacity(128);
    page.MediaTable->assign(QByteArray(76, '\0'));
    // Goes in as plain bytes, unlike the two pictures above. The comparison is byte by byte, so
    // the content need not be a playable movie.
    page.FlashStream->assign(QByteArray("FWS movie bytes"));
    page.FlashPlacement.setWidth(320);
    page.FileTable->assign(QByteArray(76, '\0'));
    // The id is one above the page's highest, so it cannot collide with a resource that is already
    // there. The page takes ownership.
    page.AddResource(std::make_unique<TStreamZLibV3>(page.MaxId + 1, ResourceState::Stored,
                                                     QByteArray("attached file")));
    const QString path = dir.file(QStringLiteral("every stream.lsn"));
    return lesson->SaveToFile(path) ? path : QString();
}

// Reads both files afresh from disk, so it judges what was written and not what a window still
// holds in memory. A failing ASSERT leaves only this helper; the calling test goes on.
void expectSameLesson(const QString& expectedPath, const QString& actualPath)
{
    auto expected = loadParsed(expectedPath);
    auto actual = loadParsed(actualPath);
    ASSERT_TRUE(expected && actual);
    // Must hold before the loop, because the loop indexes both lessons with the expected page
    // count.
    ASSERT_EQ(actual->pageCount(), expected->pageCount());
    for (int i = 0; i < expected->pageCount(); ++i) {
        // Adds the page index to any failure message below, which would otherwise not say which
        // page differs.
        SCOPED_TRACE(i);
        const TStreamZLibListV3& want = *expected->Pages[size_t(i)];
        const TStreamZLibListV3& got = *actual->Pages[size_t(i)];
        EXPECT_EQ(got.Entry.title(), want.Entry.title());
        EXPECT_EQ(got.Entry.duration(), want.Entry.duration());
        EXPECT_EQ(got.EventStream->bytes(), want.EventStream->bytes());
        EXPECT_EQ(got.AudioStream->bytes(), want.AudioStream->bytes());
        EXPECT_EQ(got.BackgroundStream->bytes(), want.BackgroundStream->bytes());
        EXPECT_EQ(got.LogoStream->bytes(), want.LogoStream->bytes());
        // Compares the whole placement block, so fields that no test sets through a setter are
        // covered too.
        EXPECT_EQ(got.LogoPlacement.bytes, want.LogoPlacement.bytes);
        EXPECT_EQ(got.MediaTable->bytes(), want.MediaTable->bytes());
        EXPECT_EQ(got.FlashStream->bytes(), want.FlashStream->bytes());
        EXPECT_EQ(got.FlashPlacement.bytes, want.FlashPlacement.bytes);
        EXPECT_EQ(got.FileTable->bytes(), want.FileTable->bytes());
        // Stops before the inner loop when the counts differ, since resourceAt would then be asked
        // for an index the copy may not have.
        ASSERT_EQ(got.resourceCount(), want.resourceCount());
        for (int r = 0; r < want.resourceCount(); ++r) {
            EXPECT_EQ(got.resourceAt(r).Id, want.resourceAt(r).Id);
            EXPECT_EQ(got.resourceAt(r).bytes(), want.resourceAt(r).bytes());
        }
    }
}

TEST_F(PublishTest, SaveAsKeepsEveryStreamOfEveryPageAndLeavesTheOldFile)
{
    const QString source = lessonWithEveryStream(dir);
    ASSERT_FALSE(source.isEmpty());
    // Taken before the window touches the file, so the later comparison also covers opening and
    // not just saving.
    const QByteArray before = readFile(source);
    ASSERT_TRUE(window->openCourseware(source));

    const QString copy = dir.file(QStringLiteral("另存 课件.lsn"));
    ASSERT_TRUE(saveAs(copy));

    EXPECT_EQ(window->fileName(), copy);
    // The panel shows the bare file name while fileName() holds the full path.
    EXPECT_EQ(window->statusPanelText(6), QStringLiteral("另存 课件.lsn"));
    EXPECT_EQ(readFile(source), before);
    expectSameLesson(source, copy);
    // Has a separate program check the copy as well, so the proof does not rest on loading it in
    // this process alone.
    EXPECT_EQ(runCli({QStringLiteral("verify"), copy}).exitCode, 0);

    // Cancelling the dialog changes nothing.
    dialogs.answers = {};
    EXPECT_FALSE(window->saveCoursewareAs());
    EXPECT_EQ(window->fileName(), copy);
}

// A file-size limit stands for a full disk: the write stops part way.
class FileSizeLimit
{
public:
    // The limit applies to the whole process and to every file it writes, settings included, so an
    // object of this class should live only around the calls meant to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default, a write past the limit ends the process with SIGXFSZ. With the signal
        // ignored, the write returns an error that the saving code can report. This has to be in
        // place before the limit drops.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. A lowered hard limit could not be raised again without
        // privileges, and later tests would inherit it.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Undoes the steps in reverse: the limit goes back first, so there is no moment when it is
        // low and the signal is deadly again.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(PublishTest, FullDiskDuringSaveKeepsTheOldFileAndTheLesson)
{
    const QString path = dir.file(QStringLiteral("lesson.lsn"));
    ASSERT_TRUE(QFile::copy(kDemo, path));
    ASSERT_TRUE(window->openCourseware(path));
    recordAStroke();
    // Remembers the drawing and the old file before the failures, so that both can be compared
    // afterwards: the lesson in memory and the bytes on disk.
    const QByteArray events = window->canvas().eventStream().bytes();
    const QByteArray before = readFile(path);
    const QString other = dir.file(QStringLiteral("other.lsn"));
    {
        FileSizeLimit full(4096);
        dialogs.answers = {other};
        // Save-as to a new name fails first and must not move the window to that name. The plain
        // save that follows therefore aims at the old file and puts it to the test.
        EXPECT_FALSE(window->saveCoursewareAs());
        EXPECT_FALSE(window->saveCourseware());
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_EQ(window->fileName(), path);
    // One message for each failed save, so neither failure is silent or reported twice.
    ASSERT_EQ(prompter.messages.size(), 2u);
    for (const auto& shown : prompter.messages) {
        EXPECT_TRUE(shown.text.startsWith(QStringLiteral("课件保存失败，原有文件未被改动。")));
        EXPECT_EQ(shown.icon, MessageIcon::Error);
    }
    // Nothing left behind by the failed writes.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // With room again the same lesson saves whole.
    EXPECT_EQ(window->canvas().eventStream().bytes(), events);
    ASSERT_TRUE(window->saveCourseware());
    auto saved = loadParsed(path);
    ASSERT_TRUE(saved);
    // The stroke was drawn on the first page. The page count of 4 shows that the demo's other
    // pages were saved along with it.
    EXPECT_EQ(saved->Pages[0]->EventStream->bytes(), events);
    EXPECT_EQ(saved->pageCount(), 4);
}

TEST_F(PublishTest, PasswordFromThePropertiesIsAskedForOnOpenAndCanBeCleared)
{
    recordAStroke();
    const QString path = dir.file(QStringLiteral("secret.lsn"));
    // The blanks at both ends are to be dropped and the one in the middle kept: "  芝麻 open  "
    // becomes "芝麻 open", the form expected in the rest of this test.
    publishDialogs.passwords = {QStringLiteral("  芝麻 open  ")};
    window->action(QStringLiteral("actCoursewareProperty"))->trigger();
    ASSERT_EQ(publishDialogs.shown.size(), 1u);
    EXPECT_TRUE(publishDialogs.shown[0].password.isEmpty());
    EXPECT_EQ(publishDialogs.shown[0].pageCount, 1);
    ASSERT_TRUE(saveAs(path));

    // Stored in the file as the double digest, in the settings sealed.
    CoursewareHeader header;
    header.assign(readFile(path).constData());
    // Digesting the trimmed text gives the stored value only if the blanks were removed before the
    // digest was made.
    EXPECT_EQ(header.passwordDigest(), PasswordDigest(QStringLiteral("芝麻 open")));
    const QByteArray ini = readFile(window->settings().store().filePath());
    EXPECT_TRUE(ini.contains("Password="));
    // Searches for the ASCII half of the password, because the Chinese half could be written
    // escaped and be missed by a plain search.
    EXPECT_FALSE(ini.contains("open"));
    EXPECT_EQ(ProtectedSecrets(window->settings().store()).load(QStringLiteral("Password")),
              QStringLiteral("芝麻 open"));

    // Another window must be given the password.
    ScriptedPrompter otherPrompter;
    ScriptedDialogs otherDialogs;
    auto other = makeWindow(otherPrompter, otherDialogs);
    // One wrong answer makes the opening fail with one message. The file is not opened and the
    // window does not fall back on the password that the first window stored.
    otherPrompter.passwordAnswers = {QStringLiteral("wrong")};
    EXPECT_FALSE(other->openCourseware(path));
    ASSERT_EQ(otherPrompter.messages.size(), 1u);
    EXPECT_EQ(otherPrompter.messages[0].text, QStringLiteral("对不起，课件密码错误。"));
    // The trailing blank is not part of the password, yet opening succeeds, so blanks around a
    // typed answer do not count here either.
    otherPrompter.passwordAnswers = {QStringLiteral("芝麻 open ")};
    EXPECT_TRUE(other->openCourseware(path));

    // The properties show the password; blanks clear it. Cancel keeps it.
    publishDialogs.passwords = {std::nullopt, QStringLiteral("   ")};
    other.reset();
    window->editDocumentProperties();
    window->editDocumentProperties();
    EXPECT_EQ(publishDialogs.shown[1].password, QStringLiteral("芝麻 open"));
    EXPECT_EQ(publishDialogs.shown[2].password, QStringLiteral("芝麻 open"));
    // The cleared password reaches the file with this save. After it the header has no digest and
    // the settings have no entry.
    ASSERT_TRUE(window->saveCourseware());
    header.assign(readFile(path).constData());
    EXPECT_TRUE(header.passwordDigest().isEmpty());
    EXPECT_FALSE(window->settings().store().contains(QStringLiteral("Password")));
    // The count already includes the earlier attempts, so the test looks for no increase instead
    // of for zero.
    const size_t asked = otherPrompter.passwordRequests.size();
    auto third = makeWindow(otherPrompter, otherDialogs);
    EXPECT_TRUE(third->openCourseware(path));
    EXPECT_EQ(otherPrompter.passwordRequests.size(), asked);
}

TEST(PropertiesForm, ShowsTheLessonAndTrimsThePassword)
{
    DocumentProperties current;
    current.fileName = QStringLiteral("/lessons/第一课.lsn");
    current.pageCount = 3;
    current.password = QStringLiteral("old");
    authoring::TPropertiesForm form(current);
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("ePassword"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("old"));
    // The password is filled in but masked on screen, so the text has to be read from the field.
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    QStringList labels;
    // Collects all label texts, so the checks do not depend on where a label sits in the form or
    // what it is called.
    for (const QLabel* label : form.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_TRUE(labels.contains(authoring::TPropertiesForm::passwordHint()));
    EXPECT_TRUE(labels.contains(QStringLiteral("第一课.lsn")));
    EXPECT_TRUE(labels.contains(QStringLiteral("3")));
    // A tab counts as a blank at the end, while the space between the words stays: "  new one \t"
    // becomes "new one".
    edit->setText(QStringLiteral("  new one \t"));
    EXPECT_EQ(form.properties().password, QStringLiteral("new one"));
    // The label shows only "第一课.lsn", but the properties must come back with the full path.
    EXPECT_EQ(form.properties().fileName, current.fileName);
}

TEST_F(PublishTest, CompileMakesAPasswordFreeCopyOfTheSavedLesson)
{
    // A lesson with a drawing but no file: saved first, then copied.
    recordAStroke();
    // Gives the lesson a password, so that there is something to leave out of the copy.
    publishDialogs.passwords = {QStringLiteral("pw")};
    window->editDocumentProperties();
    const QString path = dir.file(QStringLiteral("lesson.lsn"));
    const QString copy = dir.file(QStringLiteral("网络"));
    // The first answer names the lesson file for the save, the second names the copy. The copy has
    // no extension, so ".lsnp" has to be added.
    dialogs.answers = {path, copy};
    ASSERT_TRUE(window->compilePlatformCopy());
    EXPECT_EQ(shownTexts(),
              (QStringList{PublishCommands::saveFirstText(), PublishCommands::publishedText()}));
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Information);
    ASSERT_EQ(dialogs.proposedNames.size(), 2);
    // The proposed name is the lesson's path with a "p" added, so lesson.lsn becomes lesson.lsnp
    // in the same folder.
    EXPECT_EQ(dialogs.proposedNames[1], path + QLatin1Char('p'));
    EXPECT_TRUE(dialogs.filters[1].startsWith(QStringLiteral("(Lumo平台网络文件)*.lsnp")));

    const QString written = copy + QStringLiteral(".lsnp");
    const QByteArray lesson = readFile(path);
    const QByteArray platform = readFile(written);
    // Both files have the same length and agree from byte 44 on. The 32 bytes from offset 12 hold
    // the password digest and are zero in the copy: 12 + 32 = 44, so the cleared field ends where
    // the equal part begins.
    ASSERT_EQ(platform.size(), lesson.size());
    EXPECT_EQ(platform.mid(44), lesson.mid(44));
    EXPECT_EQ(platform.mid(12, 32), QByteArray(32, '\0'));
    const CliRun info = runCli({QStringLiteral("info"), written});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("password\\s+no"))))
        << info.out.toStdString();
    EXPECT_EQ(runCli({QStringLiteral("verify"), written}).exitCode, 0);

    // A full disk leaves the copy there was and says so.
    dialogs.answers = {written};
    {
        // The target is the copy written above, so a writer that truncated it before failing would
        // be caught by the comparison that follows.
        FileSizeLimit full(64);
        EXPECT_FALSE(window->compilePlatformCopy());
    }
    EXPECT_EQ(readFile(written), platform);
    EXPECT_EQ(shownTexts().last(), PublishCommands::publishFailedText());
    EXPECT_EQ(prompter.messages.back().icon, MessageIcon::Error);
}

TEST_F(PublishTest, CompileOfAnEmptyUnsavedLessonOffersToOpenOne)
{
    // No: nothing else happens.
    prompter.yesNoAnswers = {false};
    EXPECT_FALSE(window->compilePlatformCopy());
    EXPECT_EQ(prompter.questions, QStringList{PublishCommands::openQuestion()});
    // No file dialog may have opened after the answer No.
    EXPECT_TRUE(dialogs.filters.isEmpty());

    // Yes: the chosen lesson is opened and copied.
    const QString path = dir.file(QStringLiteral("demo.lsn"));
    ASSERT_TRUE(QFile::copy(kDemo, path));
    prompter.yesNoAnswers = {true};
    // The first answer is the lesson to open and the second is the target. As both are the same
    // file, the copy is refused, but the lesson stays open in the window.
    dialogs.answers = {path, path}; // the lesson itself is never the target
    EXPECT_FALSE(window->compilePlatformCopy());
    EXPECT_EQ(window->fileName(), path);
    EXPECT_EQ(readFile(path), readFile(kDemo));
    EXPECT_EQ(shownTexts(), QStringList{PublishCommands::publishFailedText()});
}

// A step of long work repaints but runs no socket handler: a client's
// request waits for the work's end, also when the work takes clicks.
TEST_F(PublishTest, BusyWorkStepsLeaveSocketsForTheEnd)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
    int handled = 0;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        ++handled;
        notifier.setEnabled(false);
    });
    for (const bool takeClicks : {false, true}) {
        authoring::BusyWork work(window->busyIndicator(), window->progressPanel(), 3, takeClicks);
        work.step();
        work.step();
        EXPECT_EQ(work.done(), 2);
        EXPECT_EQ(window->progressPanel()->value(), 2);
    }
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(waitUntil([&] { return handled == 1; }));
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(PublishTest, BatchConvertsNestedLessonsListsFailuresAndRestoresThePanel)
{
    const QString root = dir.file(QStringLiteral("courses"));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/unit 1/deep")));
    const QString a = root + QStringLiteral("/a.lsn");
    // The upper-case extension checks that lessons are found whatever the case. The copy still
    // just gets a "p" added, giving B.LSNp.
    const QString b = root + QStringLiteral("/unit 1/B.LSN");
    const QString c = root + QStringLiteral("/unit 1/deep/c.lsn");
    const QString notLesson = root + QStringLiteral("/unit 1/notes.lsn");
    const QString blocked = root + QStringLiteral("/blocked.lsn");
    for (const QString& lesson : {a, b, c, blocked})
        ASSERT_TRUE(QFile::copy(kDemo, lesson));
    writeFile(notLesson, QByteArray("just some text, not a lesson"));
    writeFile(root + QStringLiteral("/readme.txt"), "x");
    // A folder under the copy's name makes the write fail for any user, whereas removed write
    // permission would not stop root.
    ASSERT_TRUE(QDir().mkpath(blocked + QLatin1Char('p'))); // a folder in the copy's way

    QProgressBar* panel = window->progressPanel();
    ASSERT_NE(panel, nullptr);
    authoring::TBatchlsn2lsnpForm form(publishDialogs, prompter, window->busyIndicator(), panel,
                                       window.get());
    std::vector<int> seen;
    // Packs the panel's position and maximum into one number: position 1 of 4 gives 1 * 100 + 4 =
    // 104. The callback also runs for files that failed, so five files give five entries.
    form.afterEachFile = [&](int) { seen.push_back(panel->value() * 100 + panel->maximum()); };
    publishDialogs.folders = {QStringLiteral("  ") + root + QStringLiteral("  ")};
    form.openClicked();
    EXPECT_EQ(publishDialogs.captions, QStringList{QStringLiteral("请选择Lumo课件目录")});
    // Level by level: a and blocked in the root, then B and notes in "unit 1", then c in "deep".
    // readme.txt is left out for its extension; notes.lsn is listed, because its content is looked
    // at only when generating.
    EXPECT_EQ(form.listedFiles(), (QStringList{a, blocked, b, notLesson, c}))
        << "breadth-first, name order within a folder";

    form.generateClicked();
    // A failure does not end the batch: b and c come after the blocked file, and c also after the
    // text file.
    EXPECT_EQ(form.writtenFiles(), (QStringList{a + 'p', b + 'p', c + 'p'}));
    EXPECT_EQ(seen, (std::vector<int>{4, 104, 204, 304, 404})) << "0 .. count - 1 of 4";
    // The panel belongs to the editor window, so the batch's own range of 0 to 4 must not remain
    // on it.
    EXPECT_EQ(panel->value(), 0);
    EXPECT_EQ(panel->maximum(), 2047);
    ASSERT_EQ(prompter.messages.size(), 1u);
    const QString report = prompter.messages[0].text;
    EXPECT_TRUE(report.startsWith(QStringLiteral("生成完毕。"))) << report.toStdString();
    EXPECT_TRUE(report.contains(notLesson + QStringLiteral("：不是Lumo课件文件")));
    EXPECT_TRUE(report.contains(blocked + QStringLiteral("：无法写入")));
    // In the report a failed file is its path followed by a full-width colon, so this pattern
    // would match only if a.lsn were listed as failed.
    EXPECT_FALSE(report.contains(a + QStringLiteral("：")));
    for (const QString& copy : form.writtenFiles())
        EXPECT_EQ(runCli({QStringLiteral("verify"), copy}).exitCode, 0) << copy.toStdString();

    // A clean folder reports "生成完毕。" alone; a blank answer lists nothing.
    TempDir clean;
    ASSERT_TRUE(QFile::copy(kDemo, clean.file(QStringLiteral("x.lsn"))));
    // This form gets no busy indicator and no parent window, so the batch has to work without
    // either.
    authoring::TBatchlsn2lsnpForm second(publishDialogs, prompter, nullptr, panel);
    // The blank answer serves the first click and lists nothing; the second click takes the real
    // folder.
    publishDialogs.folders = {QStringLiteral(" "), clean.path()};
    second.openClicked();
    EXPECT_TRUE(second.listedFiles().isEmpty());
    second.openClicked();
    second.generateClicked();
    EXPECT_EQ(prompter.messages.back().text, QStringLiteral("生成完毕。"));
    EXPECT_EQ(prompter.messages.back().icon, MessageIcon::Information);
}

TEST_F(PublishTest, CancelledBatchStopsAfterTheFileBeingWritten)
{
    TempDir courses;
    for (const char* name : {"1.lsn", "2.lsn", "3.lsn"})
        ASSERT_TRUE(QFile::copy(kDemo, courses.file(QString::fromLatin1(name))));
    authoring::TBatchlsn2lsnpForm form(publishDialogs, prompter, nullptr, window->progressPanel());
    // The callback gets the number of files finished so far. Cancelling at 1 therefore comes after
    // 1.lsn is done and before 2.lsn is begun.
    form.afterEachFile = [&](int done) {
        if (done == 1)
            form.cancelClicked();
    };
    publishDialogs.folders = {courses.path()};
    form.openClicked();
    form.generateClicked();
    EXPECT_EQ(form.writtenFiles(), QStringList{courses.file(QStringLiteral("1.lsnp"))});
    EXPECT_TRUE(form.lastResult().cancelled);
    EXPECT_FALSE(QFile::exists(courses.file(QStringLiteral("2.lsnp"))));
    // A cancelled batch ends without a report; the cancelled flag in the result is what tells it
    // apart.
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_FALSE(form.running());
}

// Reads the player's trace until `needle` shows or the player ends.
bool waitForTrace(QProcess& player, const QString& needle, QString* seen)
{
    // A safety net against a hang, not a measure of speed.
    for (int round = 0; round < 600; ++round) {
        *seen += QString::fromUtf8(player.readAllStandardOutput());
        // The text is gathered over all rounds, so a needle that arrives in two pieces is still
        // found.
        if (seen->contains(needle))
            return true;
        // Checked after reading and searching, so the last output of a player that has just ended
        // is still examined before giving up.
        if (player.state() == QProcess::NotRunning)
            return false;
        // Returns early when output arrives. With 600 rounds of at most 200 ms, the whole wait is
        // limited to about two minutes.
        player.waitForReadyRead(200);
    }
    return false;
}

// Starts the player with its trace on, without sound and without needing a display. It returns at
// once, so the caller has to wait for a trace text or for the command channel.
void startTracedPlayer(QProcess& player, const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LSN_PLAYER_TRACE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("LSN_PLAYER_AUDIO"), QStringLiteral("silent"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    player.setProcessEnvironment(environment);
    // Keeps error output out of the trace that waitForTrace searches.
    player.setProcessChannelMode(QProcess::SeparateChannels);
    player.start(program, arguments);
}

// Can be called whether or not the player is still running. It kills rather than asks, since a
// player left open would not end by itself, and then waits until the process is gone.
void endPlayer(QProcess& player)
{
    if (player.state() == QProcess::NotRunning)
        return;
    player.kill();
    player.waitForFinished(-1);
}

TEST_F(PublishTest, SelfPlayingProgramIsTheRealPlayerWithTheLessonAndRuns)
{
    recordAStroke();
    const QString lesson = dir.file(QStringLiteral("lesson.lsn"));
    ASSERT_TRUE(saveAs(lesson));

    // No player anywhere: the warning, then the pick; a cancelled pick
    // writes nothing.
    usePlayer(dir.file(QStringLiteral("nowhere/lsnPlay")));
    const QString exe = dir.file(QStringLiteral("lesson.exe"));
    dialogs.answers = {exe};
    EXPECT_FALSE(window->compileExe());
    EXPECT_EQ(shownTexts(), QStringList{PlayerLauncher::playerMissingForExeText()});
    // The proposal adds to the full name, so lesson.lsn is offered as lesson.lsn.exe.
    EXPECT_EQ(dialogs.proposedNames.back(), lesson + QStringLiteral(".exe"));
    EXPECT_FALSE(QFile::exists(exe));

    // The real player: lesson.exe goes with lesson.lsn, which is saved and kept.
    usePlayer(kPlayer);
    // Changes the lesson after its last save. The program can contain this stroke only if
    // compileExe saves again, which the reread file confirms.
    recordAStroke();
    dialogs.answers = {exe};
    ASSERT_TRUE(window->compileExe());
    ASSERT_TRUE(QFile::exists(exe));
    EXPECT_EQ(window->fileName(), lesson);
    const QByteArray saved = readFile(lesson);
    auto reread = loadParsed(lesson);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->Pages[0]->EventStream->bytes(), window->canvas().eventStream().bytes());
    const QByteArray program = readFile(exe);
    const QByteArray player = readFile(kPlayer);
    // The program is the player, then the lesson, then four bytes. These hold, low byte first, the
    // lesson's size plus 4: a lesson of 1000 bytes gives 1004, and going back 1004 bytes from the
    // end lands on the lesson's first byte.
    ASSERT_EQ(program.size(), player.size() + saved.size() + 4);
    EXPECT_TRUE(program.startsWith(player));
    EXPECT_EQ(program.mid(player.size(), saved.size()), saved);
    EXPECT_EQ(qFromLittleEndian<quint32>(program.constData() + program.size() - 4),
              quint32(saved.size() + 4));
    // A newly written file is not executable by itself, and without this bit the program could not
    // be started below.
    EXPECT_TRUE(QFileInfo(exe).permissions() & QFileDevice::ExeOwner);
    const QString extracted = dir.file(QStringLiteral("extracted.lsn"));
    EXPECT_EQ(runCli({QStringLiteral("extract"), exe, extracted}).exitCode, 0);
    EXPECT_EQ(readFile(extracted), saved);

    // The lesson's own file is never written over with a program.
    dialogs.answers = {lesson};
    // Lesson and target are the same path here, so writing the program would destroy the lesson.
    EXPECT_FALSE(window->compileExe());
    EXPECT_EQ(readFile(lesson), saved);
    EXPECT_EQ(shownTexts().last(), PublishCommands::exeFailedText());

    // A name without extension is kept, and goes with the same lesson file.
    const QString bare = dir.file(QStringLiteral("lesson"));
    dialogs.answers = {bare};
    ASSERT_TRUE(window->compileExe());
    // The lesson has not changed since the first program was made, so the second must equal it
    // byte for byte.
    EXPECT_EQ(readFile(bare), program);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4) << "lesson, .lsn, .exe, extracted";

    // The program plays its lesson on its own.
    QProcess run;
    // No argument is passed, so the lesson the trace reports can only come from the program file
    // itself.
    startTracedPlayer(run, exe, {});
    QString trace;
    // An EXPECT and not an ASSERT, so that the player is still ended when the text does not
    // appear.
    EXPECT_TRUE(waitForTrace(run, QStringLiteral("version 4 sections 1"), &trace))
        << trace.toStdString();
    endPlayer(run);
}

TEST_F(PublishTest, SelfPlayingProgramOfAnotherNameLeavesNoLessonBesideIt)
{
    usePlayer(kPlayer);
    recordAStroke();
    // Another lesson of the teacher's that happens to share the program's name.
    const QString bystander = dir.file(QStringLiteral("gift.lsn"));
    ASSERT_TRUE(QFile::copy(kDemo, bystander));
    const QString exe = dir.file(QStringLiteral("gift.exe"));
    dialogs.answers = {exe};
    ASSERT_TRUE(window->compileExe());
    // A lesson without a file has no name to build on, so a fixed one is proposed.
    EXPECT_EQ(dialogs.proposedNames.back(), QStringLiteral("Lumo文件.exe"));
    // Saving the lesson beside the program under the matching name, as for lesson.exe, would have
    // overwritten this file.
    EXPECT_EQ(readFile(bystander), readFile(kDemo));
    EXPECT_TRUE(window->fileName().isEmpty()) << "the lesson stays unsaved";
    // The exact list also shows that no temporary lesson file was left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("gift.exe"), QStringLiteral("gift.lsn")}));
    const QString extracted = dir.file(QStringLiteral("out/x.lsn"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("out"))));
    EXPECT_EQ(runCli({QStringLiteral("extract"), exe, extracted}).exitCode, 0);
    auto lesson = loadParsed(extracted);
    ASSERT_TRUE(lesson);
    EXPECT_EQ(lesson->Pages[0]->EventStream->bytes(), window->canvas().eventStream().bytes());

    // The player itself is never written over.
    const QString copyOfPlayer = dir.file(QStringLiteral("bin/player.exe"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(kPlayer, copyOfPlayer));
    // The copy is both the configured player and the target. Using a copy keeps the real player
    // out of harm's way should the check fail.
    usePlayer(copyOfPlayer);
    const QByteArray before = readFile(copyOfPlayer);
    dialogs.answers = {copyOfPlayer};
    EXPECT_FALSE(window->compileExe());
    EXPECT_EQ(readFile(copyOfPlayer), before);
}

// Waits until a player answers on its command channel, or `alive` says
// the player has ended.
bool waitForChannel(const std::function<bool()>& alive)
{
    // The path is derived from the player's title and not from a process id, so a test can find
    // the channel of a player that it did not start itself.
    const QString path = CommandChannel::socketPath(PlayerLauncher::playerTitle());
    // A safety net against a hang, not a measure of speed.
    for (int round = 0; round < 600; ++round) {
        QLocalSocket probe;
        probe.connectToServer(path);
        // The connection alone is the proof. It is closed again without sending a command, so the
        // player's state is not changed by the probe.
        if (probe.waitForConnected(200)) {
            probe.disconnectFromServer();
            return true;
        }
        // Asked only after a failed attempt, so a player that is still starting gets more time
        // while one that has ended stops the wait.
        if (!alive())
            return false;
        // Waits with the event loop running, so the editor window in this process keeps handling
        // its events meanwhile.
        QTest::qWait(200);
    }
    return false;
}

// The lambda refers to the process, which is fine because it is used only until the call returns.
bool waitForChannel(QProcess& player)
{
    return waitForChannel([&player] { return player.state() != QProcess::NotRunning; });
}

TEST_F(PublishTest, PlayHandsTheSavedLessonToTheRunningPlayer)
{
    // Not saved yet: nothing starts.
    recordAStroke();
    window->action(QStringLiteral("actPlay"))->trigger();
    EXPECT_EQ(shownTexts(), QStringList{PlayerLauncher::saveBeforePlayText()});

    const QString lesson = dir.file(QStringLiteral("播放 课件.lsn"));
    ASSERT_TRUE(saveAs(lesson));
    usePlayer(kPlayer);
    QProcess player;
    startTracedPlayer(player, kPlayer, {});
    // Without this wait the play command could come before the channel is open and find no running
    // player.
    ASSERT_TRUE(waitForChannel(player));
    window->action(QStringLiteral("actPlay"))->trigger();
    QString trace;
    // The name has a space and Chinese characters, so this also shows that the path crosses the
    // channel unharmed.
    EXPECT_TRUE(waitForTrace(player, QStringLiteral("opened 播放 课件.lsn version 4"), &trace))
        << trace.toStdString();
    EXPECT_EQ(window->playerLauncher().lastStartedPid(), 0) << "no second player";

    // A command text reaches the running player whatever the setting says.
    usePlayer(dir.file(QStringLiteral("nowhere/lsnPlay")));
    // The setting now points to nothing, so only the running player can open this lesson. Its four
    // sections tell it apart from the one-page lesson opened before.
    const QString other = dir.file(QStringLiteral("other.lsn"));
    ASSERT_TRUE(QFile::copy(kDemo, other));
    EXPECT_TRUE(window->handToPlayer(other));
    EXPECT_TRUE(
        waitForTrace(player, QStringLiteral("opened other.lsn version 4 sections 4"), &trace))
        << trace.toStdString();
    endPlayer(player);
    EXPECT_EQ(window->playerLauncher().lastStartedPid(), 0);
}

TEST_F(PublishTest, PlayStartsAPlayerWhenNoneRuns)
{
    const QString lesson = dir.file(QStringLiteral("lesson.lsn"));
    ASSERT_TRUE(QFile::copy(kDemo, lesson));
    ASSERT_TRUE(window->openCourseware(lesson));

    // No player known and none running: the warning, then the pick.
    usePlayer(dir.file(QStringLiteral("nowhere/lsnPlay")));
    EXPECT_FALSE(window->playCourseware());
    EXPECT_FALSE(window->handToPlayer(lesson));
    EXPECT_EQ(shownTexts(), (QStringList{PlayerLauncher::playerMissingText(),
                                         PlayerLauncher::noPlayerFoundText()}));
    EXPECT_EQ(prompter.messages[1].caption, QStringLiteral("Error"));

    // Run from the build tree the editor finds the player in its folder
    // there (player/ beside authoring/).
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("tree/apps/authoring"))));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("tree/apps/player"))));
    const QString built = dir.file(QStringLiteral("tree/apps/player/lsnPlay"));
    ASSERT_TRUE(QFile::copy(kPlayer, built));
    EXPECT_EQ(PlayerLauncher(window->settings().store(), prompter, dialogs,
                             dir.file(QStringLiteral("tree/apps/authoring")))
                  .playerPath(),
              built);

    // The player beside the editor is found without the setting.
    const QString beside = dir.file(QStringLiteral("bin/lsnPlay"));
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("bin"))));
    ASSERT_TRUE(QFile::copy(kPlayer, beside));
    EXPECT_EQ(window->playerLauncher().playerPath(), beside);

    usePlayer(kPlayer);
    folders.set("LSN_PLAYER_AUDIO", QStringLiteral("silent"));
    ASSERT_TRUE(window->playCourseware());
    const qint64 pid = window->playerLauncher().lastStartedPid();
    ASSERT_GT(pid, 0);
    // Ended by its id however the test ends.
    const std::shared_ptr<void> end(nullptr,
                                    [pid](void*) { ::kill(static_cast<pid_t>(pid), SIGKILL); });
    // Started with the lesson as its one argument, no shell between.
    const QByteArray commandLine = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
    EXPECT_EQ(commandLine, kPlayer.toLocal8Bit() + '\0' + lesson.toUtf8() + '\0');
    // It comes up and serves the channel; then it is ended by its id.
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    EXPECT_TRUE(waitForChannel([&proc] { return QFileInfo::exists(proc); }));
}

} // namespace
} // namespace lsn::test
