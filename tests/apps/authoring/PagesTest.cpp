// The pages of a lesson in the editor window: creating, naming, deleting,
// ordering and switching them, the page-number box, the page canvas window,
// importing pages, and open/save of many pages.
#include "EditorTestSupport.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "apps/authoring/pages/PageListPanel.h"
#include "apps/authoring/pages/PageResources.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/PageObjectWindows.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/record/DrawCanvas.h"
#include "os/UserFolders.h"
#include "support/CoursewareBuilder.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace lsn::test {
namespace {

using authoring::LessonDocument;
using authoring::PageCanvasAnswer;
using authoring::PageCommands;
using authoring::PageNameAnswer;

PageNameAnswer named(const QString& name)
{
    return {false, name, 0};
}

PageNameAnswer batchOf(int count)
{
    return {true, QString(), count};
}

QByteArray pictureBytes(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Pixels of the picture darker than the page's white.
int inkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) < 200;
    return inked;
}

class PagesTest : public ::testing::Test, public EditorFixture
{
protected:
    LessonDocument& doc() { return window->document(); }
    DrawCanvas& canvas() { return window->canvas(); }
    QAction* act(const char* name) { return window->action(QLatin1String(name)); }
    QStringList names()
    {
        QStringList list;
        for (int i = 0; i < doc().count(); ++i)
            list << doc().entry(i).name;
        return list;
    }
    // Pages named as given, the first one renamed, the last one current.
    void makePages(const QStringList& list)
    {
        pageDialogs.names = {named(list[0])};
        act("actPageUpdate")->trigger();
        for (int i = 1; i < list.size(); ++i) {
            pageDialogs.names = {named(list[i])};
            act("actPageNew")->trigger();
        }
        window->pageCommands().switchTo(doc().count() - 1);
    }
    QStringList savedTitles(const QString& path)
    {
        TStreamZLibListV3ListV3 saved;
        QStringList titles;
        if (saved.LoadFromFile(path) < 0)
            return {QStringLiteral("unreadable")};
        for (const auto& page : saved.Pages)
            titles << page->Entry.title();
        return titles;
    }
    // A ballpoint stroke on the page.
    void draw(const std::vector<QPoint>& points)
    {
        act("actsbLine")->trigger();
        drag(window->canvasView(), points);
        ASSERT_GT(canvas().eventStream().size(), 0);
    }
    void clickPage(int row)
    {
        QListWidget* list = window->pageList()->list();
        const QRect at = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    }
};

// The page limit is the file's one-byte count: 255 pages are made (by the
// batch tab), saved and read back as 255; the 256th is refused by both
// commands with the message, and nothing is created.
TEST_F(PagesTest, TwoHundredFiftyFivePagesAndNoMore)
{
    pageDialogs.names = {batchOf(254)};
    act("actPageBatchCreate")->trigger();
    ASSERT_EQ(doc().count(), 255);
    EXPECT_TRUE(pageDialogs.nameRequests.back().offerBatch);
    EXPECT_EQ(doc().entry(254).name, QStringLiteral("第 255 节"));
    EXPECT_EQ(doc().entry(254).canvasName, QStringLiteral("DrawForm255"));
    EXPECT_EQ(window->pageList()->caption(), QStringLiteral("小节列表(255)"));
    EXPECT_TRUE(prompter.messages.empty());

    pageDialogs.names = {named(QStringLiteral("too many"))};
    act("actPageNew")->trigger();
    pageDialogs.names = {batchOf(3)};
    act("actPageBatchCreate")->trigger();
    EXPECT_EQ(doc().count(), 255);
    ASSERT_EQ(messageTexts(), QStringList(2, PageCommands::tooManyPagesText()));
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Error);

    const QString path = dir.file(QStringLiteral("full.lsn"));
    dialogs.answers = {path};
    ASSERT_TRUE(window->saveCourseware());
    EditorFixture other;
    ASSERT_TRUE(other.window->openCourseware(path));
    EXPECT_EQ(other.window->document().count(), 255);
    EXPECT_EQ(other.window->document().entry(254).name, QStringLiteral("第 255 节"));
}

// The name dialog: a cancelled new page still gets its proposal; names are
// trimmed and cut to 25 characters; an empty one is refused with the
// warning and asked again; renaming cancelled keeps the old name.
TEST_F(PagesTest, PageNamesFromTheDialog)
{
    act("actPageNew")->trigger(); // unscripted: cancelled
    EXPECT_EQ(doc().entry(1).name, QStringLiteral("第 2 节"));
    EXPECT_EQ(pageDialogs.nameRequests.back().purpose, QStringLiteral("新建"));
    EXPECT_EQ(pageDialogs.nameRequests.back().name, QStringLiteral("第 2 节"));

    const QString long30 = QStringLiteral("一二三四五六七八九十abcdefghijklmnopqrst");
    struct Case
    {
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {QStringLiteral("  导数  "), QStringLiteral("导数")},
        {long30, long30.left(25)},
        {QStringLiteral(" \t") + long30, long30.left(25)},
        {QString(24, QLatin1Char('x')) + QStringLiteral("😀"), QString(24, QLatin1Char('x'))},
    };
    for (const Case& c : cases) {
        pageDialogs.names = {named(c.typed)};
        act("actPageUpdate")->trigger();
        EXPECT_EQ(doc().entry(doc().current()).name, c.kept) << c.typed.toStdString();
        EXPECT_EQ(doc().entry(doc().current()).page->Entry.title(), c.kept);
    }
    EXPECT_EQ(pageDialogs.nameRequests.back().purpose, QStringLiteral("修改"));

    prompter.messages.clear();
    pageDialogs.names = {named(QStringLiteral("   ")), named(QStringLiteral("极限"))};
    act("actPageNew")->trigger();
    EXPECT_EQ(doc().entry(doc().count() - 1).name, QStringLiteral("极限"));
    ASSERT_EQ(messageTexts(), QStringList{PageCommands::emptyNameText()});
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning);

    const QString before = doc().entry(doc().current()).name;
    act("actPageUpdate")->trigger(); // cancelled
    EXPECT_EQ(doc().entry(doc().current()).name, before);

    const int count = doc().count();
    pageDialogs.names = {batchOf(0)};
    act("actPageBatchCreate")->trigger();
    act("actPageBatchCreate")->trigger(); // cancelled
    EXPECT_EQ(doc().count(), count);
}

// Deleting asks first, takes the same position or the new last one, and is
// impossible with one page or while recording.
TEST_F(PagesTest, DeletingSelectsTheNeighbour)
{
    EXPECT_FALSE(act("actPageDelete")->isEnabled()) << "a single page";
    makePages({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    ASSERT_EQ(doc().current(), 3);
    EXPECT_TRUE(act("actPageDelete")->isEnabled());

    window->record();
    EXPECT_FALSE(act("actPageDelete")->isEnabled());
    EXPECT_FALSE(act("actPageUp")->isEnabled());
    window->stop();

    prompter.yesNoAnswers = {false};
    act("actPageDelete")->trigger();
    EXPECT_EQ(prompter.questions.back(), QStringLiteral("确定要删除所选的小节[ D ]吗？"));
    EXPECT_EQ(doc().count(), 4);

    prompter.yesNoAnswers = {true};
    act("actPageDelete")->trigger();
    EXPECT_EQ(names(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(doc().current(), 2) << "the new last page";
    EXPECT_EQ(canvas().page(), doc().entry(2).page);
    EXPECT_EQ(window->pageList()->selectedRow(), 2);

    window->pageCommands().switchTo(1);
    prompter.yesNoAnswers = {true};
    act("actPageDelete")->trigger();
    EXPECT_EQ(names(), (QStringList{"A", "C"}));
    EXPECT_EQ(doc().current(), 1) << "the same position";
    EXPECT_EQ(canvas().page(), doc().entry(1).page);
    EXPECT_EQ(window->pageList()->caption(), QStringLiteral("小节列表(2)"));
}

// Recording follows the page: clicking another page stops the old one and
// records on the new one; each keeps its own time index, and the old one
// goes on from where it stopped when it is recorded again.
TEST_F(PagesTest, SwitchingWhileRecordingKeepsEachPagesTime)
{
    makePages({QStringLiteral("A"), QStringLiteral("B")});
    window->pageCommands().switchTo(0);
    window->record();
    for (int s = 0; s < 3; ++s) {
        clock.advance(1000);
        canvas().audioPacketArrived(QByteArray(1625, 'a'));
    }
    window->session().tick();
    drag(window->canvasView(), {{100, 100}, {160, 120}});
    EXPECT_TRUE(doc().entry(0).recorded);
    const qint16 stoppedAt = canvas().timeIndex();
    const auto pageA = doc().entry(0).page;
    const QByteArray eventsA = pageA->EventStream->bytes();

    clickPage(1);
    ASSERT_EQ(doc().current(), 1);
    EXPECT_EQ(canvas().page(), doc().entry(1).page);
    EXPECT_TRUE(window->session().isRecording()) << "recording goes on, on the new page";
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::Pen);
    clock.advance(1000);
    canvas().audioPacketArrived(QByteArray(1625, 'b'));
    EXPECT_EQ(canvas().timeIndex(), 1);
    EXPECT_EQ(pageA->EventStream->bytes(), eventsA) << "the page left records nothing";
    EXPECT_EQ(pageA->AudioStream->size(), 3 * 1625);
    EXPECT_FALSE(doc().entry(0).thumbnail.isNull()) << "the page left got its thumbnail";
    EXPECT_LE(std::max(doc().entry(0).thumbnail.width(), doc().entry(0).thumbnail.height()), 100);
    EXPECT_GT(inkedPixels(doc().entry(0).thumbnail), 5) << "the stroke shows in the thumbnail";

    window->stop();
    clickPage(0);
    EXPECT_FALSE(window->session().isRecording());
    EXPECT_EQ(canvas().tools().toolCode, ToolCode::DefaultMouse);
    EXPECT_EQ(canvas().timeIndex(), stoppedAt);
    EXPECT_EQ(window->pageTimeText(), QStringLiteral("00:00:%1").arg(stoppedAt, 2, 10, QChar('0')));
    window->record();
    clock.advance(1000);
    canvas().audioPacketArrived(QByteArray(1625, 'a'));
    drag(window->canvasView(), {{200, 200}, {260, 220}});
    window->stop();
    const auto records = recordsOf(*pageA->EventStream);
    EXPECT_EQ(records.back().time, stoppedAt + 1) << "page A went on after its own seconds";
    EXPECT_EQ(recordsOf(*doc().entry(1).page->AudioStream).size(), 0u);
    EXPECT_EQ(doc().entry(1).page->AudioStream->size(), 1625);

    // Opened again, the course's total time goes on from the pages' lengths.
    const QString path = dir.file(QStringLiteral("timed.lsn"));
    dialogs.answers = {path};
    ASSERT_TRUE(window->saveCourseware());
    qint64 seconds = 0;
    for (const auto& page : window->pages())
        seconds += page->Entry.duration();
    ASSERT_GT(seconds, 0);
    EditorFixture other;
    ASSERT_TRUE(other.window->openCourseware(path));
    EXPECT_EQ(other.window->session().totalTimeMs(), seconds * 1000);
}

// The page-number box: N beyond the count is the last page; 0, negative
// numbers and text change nothing. Previous/next follow their rules.
TEST_F(PagesTest, PageNumberBoxAndPreviousNext)
{
    makePages({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    window->pageCommands().switchTo(1);
    QLineEdit* box = window->pageIndexBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toolTip(), QStringLiteral("输入页码按回车跳转"));
    struct Case
    {
        const char* typed;
        int current;
    };
    const Case cases[] = {{"0", 1},  {"abc", 1}, {"-2", 1}, {"2.5", 1},
                          {"99", 2}, {"1", 0},   {" 2 ", 1}};
    for (const Case& c : cases) {
        box->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(doc().current(), c.current) << c.typed;
    }

    window->pageCommands().switchTo(0);
    EXPECT_FALSE(act("actForward")->isEnabled());
    act("actNext")->trigger();
    act("actNext")->trigger();
    EXPECT_EQ(doc().current(), 2);
    EXPECT_FALSE(act("actNext")->isEnabled());
    EXPECT_TRUE(act("actForward")->isEnabled());
    act("actForward")->trigger();
    EXPECT_EQ(doc().current(), 1);

    QListWidget* list = window->pageList()->list();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(doc().current(), 2) << "the page follows the list's highlight";
}

// Up and down move the current page, which stays current; the saved file
// holds the new order.
TEST_F(PagesTest, MovedPagesSaveInTheirNewOrder)
{
    makePages({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    draw({{10, 10}, {40, 40}}); // on C
    const QByteArray eventsC = canvas().eventStream().bytes();
    act("actPageUp")->trigger();
    EXPECT_EQ(names(), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(doc().current(), 1);
    act("actPageUp")->trigger();
    act("actPageUp")->trigger(); // at the top: nothing
    EXPECT_EQ(names(), (QStringList{"C", "A", "B"}));
    EXPECT_EQ(window->pageList()->selectedRow(), 0);
    window->pageCommands().switchTo(1);
    act("actPageDown")->trigger();
    EXPECT_EQ(names(), (QStringList{"C", "B", "A"}));

    const QString path = dir.file(QStringLiteral("order.lsn"));
    dialogs.answers = {path};
    ASSERT_TRUE(window->saveCourseware());
    EXPECT_EQ(savedTitles(path), (QStringList{"C", "B", "A"}));
    EditorFixture other;
    // The sixth status panel counts the pages read, then goes back to 0.
    QList<int> shown;
    QObject::connect(other.window->progressPanel(), &QProgressBar::valueChanged,
                     [&shown](int value) { shown << value; });
    ASSERT_TRUE(other.window->openCourseware(path));
    EXPECT_EQ(other.window->canvas().eventStream().bytes(), eventsC);
    EXPECT_EQ(shown, (QList<int>{1, 2, 0}));
}

// "小节选项": sizes that are not whole numbers or lie outside 1..10000 are
// refused and the window comes back; a page with records asks first (no:
// back to the window); a good answer sets the page up again.
TEST_F(PagesTest, PageCanvasWindowChecksItsValues)
{
    window->pageCommands().screenModes = [] { return QStringList{"1920 x 1080", "800 x 600"}; };
    pageDialogs.canvases = {PageCanvasAnswer{"abc", "600", 13}, PageCanvasAnswer{"0", "600", 13},
                            PageCanvasAnswer{"800", "10001", 13}, std::nullopt};
    act("actPageConfig")->trigger();
    EXPECT_EQ(messageTexts(), QStringList(3, PageCommands::badSizeText()));
    ASSERT_EQ(pageDialogs.canvasRequests.size(), 4u);
    EXPECT_EQ(pageDialogs.canvasRequests[0].sizeEntries,
              (QStringList{"1920 x 1080", "800 x 600", "适应屏幕尺寸"}));
    EXPECT_EQ(canvas().page()->Entry.width(), 900) << "cancelled in the end";

    draw({{10, 10}, {40, 40}});
    prompter.messages.clear();
    prompter.yesNoAnswers = {false, true};
    pageDialogs.canvases = {PageCanvasAnswer{"640", "480", 16},
                            PageCanvasAnswer{" 640", "480 ", 16}};
    act("actPageConfig")->trigger();
    EXPECT_EQ(prompter.questions, QStringList(2, PageCommands::sizeLossQuestion()));
    EXPECT_EQ(pageDialogs.canvasRequests.size(), 6u);
    EXPECT_EQ(canvas().page()->Entry.width(), 640);
    EXPECT_EQ(canvas().page()->Entry.height(), 480);
    EXPECT_EQ(canvas().page()->Entry.colorIndex(), 16);
    EXPECT_EQ(window->canvasView()->image().size(), QSize(640, 480));
    EXPECT_EQ(window->statusPanelText(3), QStringLiteral("画布：640 x 480"));
    EXPECT_TRUE(messageTexts().isEmpty());
}

// A damaged page ends the open there: the pages before it stay, the
// message says how many came, and the shortened lesson gets no file name:
// its first save asks, starting at the file it came from.
TEST_F(PagesTest, OpenKeepsThePagesBeforeADamagedOne)
{
    CoursewareBuilder builder;
    builder.page(QStringLiteral("一")).events(QByteArray(12, '\0'));
    builder.page(QStringLiteral("二")).events(QByteArray(12, '\0'));
    builder.page(QStringLiteral("三")).events(QByteArray(12, '\0'));
    QByteArray bytes = builder.bytes();
    const quint32 blob = qFromLittleEndian<quint32>(bytes.constData() + 44 + 2 * 76 + 64);
    qToLittleEndian<quint32>(0x7FFFFFFF, bytes.data() + blob + 8);
    const QString path = dir.file(QStringLiteral("damaged.lsn"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    EXPECT_TRUE(window->openCourseware(path));
    EXPECT_EQ(names(), (QStringList{"一", "二"}));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("课件已损坏：3 页中只打开了前 2 页。")});
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Warning) << "the lesson did open";
    EXPECT_TRUE(window->fileName().isEmpty());
    EXPECT_EQ(doc().current(), 0);

    EXPECT_FALSE(window->saveCourseware()); // the dialog is cancelled
    EXPECT_EQ(dialogs.proposedNames, QStringList{path});
}

// "导入小节": the ticked pages of another courseware are appended in order
// with their names and drawings.
TEST_F(PagesTest, ImportAppendsTheTickedPages)
{
    makePages({QStringLiteral("A")});
    draw({{10, 10}, {200, 150}});
    const QString source = dir.file(QStringLiteral("source.lsn"));
    dialogs.answers = {source};
    ASSERT_TRUE(window->saveCourseware());
    const QByteArray drawn = canvas().eventStream().bytes();
    for (const char* name : {"B", "C"}) {
        pageDialogs.names = {named(QString::fromLatin1(name))};
        act("actPageNew")->trigger();
    }
    dialogs.answers = {dir.file(QStringLiteral("three.lsn"))};
    ASSERT_TRUE(window->saveCoursewareAs());

    EditorFixture other;
    other.pageDialogs.files = {dir.file(QStringLiteral("three.lsn"))};
    other.pageDialogs.choices = {std::vector<int>{0, 2}};
    other.window->action(QStringLiteral("actPageMerge"))->trigger();
    ASSERT_EQ(other.pageDialogs.offeredPages.size(), 1u);
    EXPECT_EQ(other.pageDialogs.offeredPages[0], (QStringList{"A", "B", "C"}));
    auto& document = other.window->document();
    ASSERT_EQ(document.count(), 3);
    EXPECT_EQ(document.entry(1).name, QStringLiteral("A"));
    EXPECT_EQ(document.entry(2).name, QStringLiteral("C"));
    EXPECT_EQ(document.entry(1).page->EventStream->bytes(), drawn);
    EXPECT_FALSE(document.entry(1).thumbnail.isNull());
    other.window->pageCommands().switchTo(1);
    EXPECT_EQ(other.window->canvas().eventStream().bytes(), drawn);

    other.pageDialogs.files = {dir.file(QStringLiteral("three.lsn"))};
    other.window->action(QStringLiteral("actPageMerge"))->trigger(); // choice cancelled
    EXPECT_EQ(document.count(), 3);

    CoursewareBuilder old;
    old.page(QStringLiteral("旧"));
    QByteArray oldBytes = old.bytes();
    oldBytes[5] = 2;
    other.pageDialogs.files = {writeFile(dir.file(QStringLiteral("old.lsn")), oldBytes)};
    other.window->action(QStringLiteral("actPageMerge"))->trigger();
    EXPECT_EQ(other.messageTexts(), QStringList{QStringLiteral("Lumo文件版本过低，打开失败。")});
    EXPECT_EQ(other.pageDialogs.offeredPages.size(), 2u);
    EXPECT_EQ(document.count(), 3);
}

// Each page recorded keeps a journal of its own until the lesson is saved;
// the save takes all of them away. A title longer than the editor's names
// is kept as the file had it.
TEST_F(PagesTest, EveryPagesJournalGoesWithTheSave)
{
    const auto journals = [] {
        return QDir(stateDirectory()).entryList({QStringLiteral("*.lsnj")}, QDir::Files);
    };
    const QString longTitle = QStringLiteral("A title of forty characters, kept whole.");
    pageDialogs.names = {named(QStringLiteral("B"))};
    act("actPageNew")->trigger();
    doc().entry(0).page->Entry.setTitle(longTitle);
    window->record();
    draw({{10, 10}, {40, 40}});
    canvas().audioPacketArrived(QByteArray(1625, 'a'));
    window->session().tick();
    clickPage(1);
    draw({{50, 50}, {90, 90}});
    canvas().audioPacketArrived(QByteArray(1625, 'b'));
    window->session().tick();
    window->stop();
    EXPECT_EQ(journals().size(), 2);
    prompter.yesNoAnswers = {true};
    act("actReRecord")->trigger();
    EXPECT_EQ(journals().size(), 1) << "a page recorded again drops its old journal";

    const QString path = dir.file(QStringLiteral("journalled.lsn"));
    dialogs.answers = {path};
    ASSERT_TRUE(window->saveCourseware());
    EXPECT_TRUE(journals().isEmpty());
    EditorFixture other;
    ASSERT_TRUE(other.window->openCourseware(path));
    EXPECT_EQ(other.window->document().entry(0).name, longTitle);
    EXPECT_EQ(savedTitles(path), (QStringList{longTitle, "B"}));
}

// Thumbnails are refreshed on switching unless AutoScaleImage is "0";
// re-recording clears the page, its mark and its thumbnail.
TEST_F(PagesTest, ThumbnailsAndReRecording)
{
    window->settings().store().setValue(QStringLiteral("AutoScaleImage"), QStringLiteral("0"));
    makePages({QStringLiteral("A"), QStringLiteral("B")});
    draw({{10, 10}, {200, 150}});
    window->pageCommands().switchTo(0);
    EXPECT_TRUE(doc().entry(1).thumbnail.isNull());

    window->settings().store().setValue(QStringLiteral("AutoScaleImage"), QStringLiteral("1"));
    window->pageCommands().switchTo(1);
    window->record();
    canvas().audioPacketArrived(QByteArray(1625, 'a'));
    window->session().tick();
    window->stop();
    window->pageCommands().switchTo(0);
    ASSERT_FALSE(doc().entry(1).thumbnail.isNull());
    EXPECT_EQ(doc().entry(1).thumbnail.width(), 100);
    EXPECT_GT(inkedPixels(doc().entry(1).thumbnail), 5) << "the stroke shows in the thumbnail";
    EXPECT_TRUE(doc().entry(1).recorded);

    window->pageCommands().switchTo(1);
    prompter.yesNoAnswers = {false, true};
    act("actReRecord")->trigger();
    EXPECT_TRUE(doc().entry(1).recorded);
    act("actReRecord")->trigger();
    EXPECT_EQ(prompter.questions.back(), QStringLiteral("确定要重录小节【B】吗？"));
    EXPECT_FALSE(doc().entry(1).recorded);
    EXPECT_TRUE(doc().entry(1).thumbnail.isNull());
    EXPECT_EQ(canvas().eventStream().size(), 0);
    EXPECT_EQ(canvas().audioStream().size(), 0);
    EXPECT_EQ(window->pageTimeText(), QStringLiteral("00:00:00"));
}

// The thumbnails of a lesson just opened are drawn while the window is
// idle: a save's steps let the window repaint, but draw none of them.
TEST_F(PagesTest, ThumbnailsWaitForTheSavesEnd)
{
    makePages({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Pages without a drawing get no thumbnail: each gets a stroke.
    for (int i = 0; i < 3; ++i) {
        window->pageCommands().switchTo(i);
        draw({{10, 10}, {200, 150}});
    }
    const QString path = dir.file(QStringLiteral("idle.lsn"));
    dialogs.answers = {path};
    ASSERT_TRUE(window->saveCourseware());
    EditorFixture other;
    ASSERT_TRUE(other.window->openCourseware(path));
    const LessonDocument& document = other.window->document();
    const auto drawn = [&document] {
        int count = 0;
        for (int i = 0; i < document.count(); ++i)
            count += !document.entry(i).thumbnail.isNull();
        return count;
    };
    const int afterOpen = drawn();
    ASSERT_LT(afterOpen, 3);
    ASSERT_TRUE(other.window->saveCourseware());
    EXPECT_EQ(drawn(), afterOpen) << "drawn inside the save";
    EXPECT_TRUE(waitUntil([&] { return drawn() == 3; })) << drawn() << " drawn";
}

// "背景编辑": a picture file becomes the page's background stream, under
// the drawing; a file that is no picture changes nothing.
TEST_F(PagesTest, BackgroundPictureGoesUnderThePage)
{
    draw({{10, 10}, {40, 40}});
    const QByteArray green = pictureBytes(QSize(900, 600), QColor(0, 200, 0));
    pageDialogs.files = {writeFile(dir.file(QStringLiteral("note.txt")), "not a picture"),
                         writeFile(dir.file(QStringLiteral("green.png")), green)};
    act("actPageBGImage")->trigger();
    EXPECT_EQ(canvas().page()->BackgroundStream->size(), 0);
    act("actPageBGImage")->trigger();
    EXPECT_EQ(canvas().page()->BackgroundStream->bytes(), green);
    const QImage shown = window->canvasView()->image();
    EXPECT_EQ(QColor(shown.pixel(600, 400)), QColor(0, 200, 0));
    EXPECT_NE(QColor(shown.pixel(25, 25)), QColor(0, 200, 0)) << "the stroke stays on top";
    EXPECT_FALSE(doc().entry(0).thumbnail.isNull());
}

// The resource editor lists the pages' pictures and replaces one by a file,
// scaled to the original's size when asked; the number stays, so the page
// shows the new picture where the old one was.
TEST_F(PagesTest, ResourceEditorReplacesAPicture)
{
    CoursewareBuilder builder;
    builder.page(QStringLiteral("一"));
    builder.page(QStringLiteral("二")).resource(3, pictureBytes(QSize(40, 30), Qt::red));
    const QString path = dir.file(QStringLiteral("pictures.lsn"));
    ASSERT_TRUE(builder.save(path));
    ASSERT_TRUE(window->openCourseware(path));
    EXPECT_TRUE(act("actPageResource")->isEnabled());

    authoring::PageResources resources(doc());
    auto pictures = resources.pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].pageIndex, 1);
    EXPECT_EQ(pictures[0].id, 3);
    EXPECT_EQ(pictures[0].image.size(), QSize(40, 30));
    EXPECT_EQ(authoring::PageResources::originalSizeText(pictures[0].image.size()),
              QStringLiteral("原始图片(宽：40 高： 30"));

    const QString blue =
        writeFile(dir.file(QStringLiteral("blue.png")), pictureBytes(QSize(80, 60), Qt::blue));
    EXPECT_FALSE(resources.replace(1, 3, dir.file(QStringLiteral("missing.png")), true));
    EXPECT_FALSE(resources.replace(1, 4, blue, true)) << "no such picture";
    ASSERT_TRUE(resources.replace(1, 3, blue, true));
    pictures = resources.pictures();
    EXPECT_EQ(pictures[0].image.size(), QSize(40, 30));
    EXPECT_EQ(QColor(pictures[0].image.pixel(5, 5)), QColor(Qt::blue));
    ASSERT_TRUE(resources.replace(1, 3, blue, false));
    EXPECT_EQ(resources.pictures()[0].image.size(), QSize(80, 60));

    ASSERT_TRUE(window->saveCourseware());
    EditorFixture other;
    ASSERT_TRUE(other.window->openCourseware(path));
    authoring::PageResources reopened(other.window->document());
    ASSERT_EQ(reopened.pictures().size(), 1u);
    EXPECT_EQ(reopened.pictures()[0].image.size(), QSize(80, 60));

    window->record();
    EXPECT_FALSE(act("actPageResource")->isEnabled()) << "only while stopped";
    window->stop();
}

} // namespace
} // namespace lsn::test

namespace lsn::test {
namespace {

// A page's objects go with it: a picture and an attachment placed on the
// first page are gone from the canvas while the second page is shown, come
// back with the first, and are in the saved lesson when it is opened again.
TEST_F(PagesTest, ObjectsStayWithTheirPage)
{
    makePages({QStringLiteral("A"), QStringLiteral("B")});
    window->pageCommands().switchTo(0);
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    red.setPixel(0, 0, qRgb(0, 0, 255)); // the transparent key
    ASSERT_TRUE(canvas().insertPicture(red, QRect(100, 100, 40, 30)));
    const QString sheet = writeFile(dir.file(QStringLiteral("sheet.txt")), "worksheet");
    ASSERT_EQ(window->objectWindows()->insertAttachments({sheet}), 1);

    window->pageCommands().switchTo(1);
    EXPECT_TRUE(canvas().objectTags().empty());
    EXPECT_TRUE(window->objectWindows()->attachmentPanels().empty());
    window->pageCommands().switchTo(0);
    EXPECT_EQ(canvas().objectTags().size(), 1u);
    EXPECT_EQ(window->objectWindows()->attachmentPanels().size(), 1u);
    EXPECT_EQ(QColor(canvas().composite().pixel(120, 115)), QColor(Qt::red));

    const QString path = dir.file(QStringLiteral("objects.lsn"));
    dialogs.answers = {path};
    window->pageCommands().switchTo(1); // saved while another page is shown
    ASSERT_TRUE(window->saveCourseware());
    EditorFixture other;
    ASSERT_TRUE(other.window->openCourseware(path));
    other.window->pageCommands().switchTo(0);
    EXPECT_EQ(other.window->canvas().objectTags().size(), 1u);
    EXPECT_EQ(QColor(other.window->canvas().composite().pixel(120, 115)), QColor(Qt::red));
    EXPECT_EQ(other.window->objectWindows()->attachmentPanels().size(), 1u);
}

} // namespace
} // namespace lsn::test
