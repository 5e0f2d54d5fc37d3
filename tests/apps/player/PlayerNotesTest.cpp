#include "apps/player/notes/PlayerNotes.h"

#include "PlayerWindowSupport.h"
#include "apps/player/notes/NewArtworkDialog.h"
#include "apps/player/notes/NoteCanvas.h"
#include "apps/player/notes/NoteToolBar.h"
#include "apps/player/notes/PastedPicture.h"
#include "core/notes/NoteRecords.h"
#include "core/notes/NotesList.h"
#include "support/CoursewareBuilder.h"
#include "support/HostileFiles.h"
#include "ui/PageView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabletEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::player;
using namespace lsn::test;

namespace {

// Two sections on a light page whose lesson keeps drawing for ten seconds.
QString lesson(const TempDir& dir)
{
    CoursewareBuilder builder;
    for (const char* title : {"第 1 节", "第 2 节"})
        builder.page(QString::fromUtf8(title), 600, 400)
            .events(penEvents(100, 100))
            .audio(voice(10))
            .duration(10);
    const QString path = dir.file(QStringLiteral("notes lesson.lsn"));
    EXPECT_TRUE(builder.save(path));
    return path;
}

PageView* pageView(const PlayerFixture& f)
{
    return f.window->findChild<PageView*>(QStringLiteral("pageView"));
}

// A stroke of the left button across the page view, as a student draws.
void stroke(QWidget* view, QPoint from, QPoint to)
{
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i) {
        const QPoint at = from + (to - from) * i / 10;
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
}

void key(QWidget* target, int code, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, code, {}, text);
    QApplication::sendEvent(target, &press);
}

bool redAt(const QImage& page, QPoint at)
{
    const QRgb p = page.pixel(at);
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}

// A student writes over a playing lesson, saves the notes, opens the lesson
// again later with the notes and sees them again.
TEST(PlayerNotesTest, NotesDrawnOverAPlayingLessonComeBackFromTheirFile)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    ASSERT_TRUE(f.window->noteTools().choose(QStringLiteral("actsbPencil")));
    f.window->noteTools().chooseColor(16); // red
    stroke(pageView(f), {300, 200}, {500, 200});
    EXPECT_TRUE(f.window->isPlaying());
    ASSERT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 200}); }));
    EXPECT_EQ(f.window->notes().list().entry(0)->notes.size(), 10 * 16);

    const QString saved = f.dir.file(QStringLiteral("我的笔记.lsnn"));
    f.files.answers.push_back(saved);
    f.window->saveNotes();
    ASSERT_EQ(f.files.proposedNames.size(), 1);
    EXPECT_TRUE(f.files.proposedNames.front().startsWith(QStringLiteral("笔记文件")));
    EXPECT_TRUE(f.files.proposedNames.front().endsWith(QStringLiteral(".lsnn")));

    // Later: the lesson again, without notes, then the notes file over it.
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    pump(200);
    EXPECT_FALSE(redAt(f.window->shownPage(), {400, 200}));
    f.window->openLocalFile(saved);
    EXPECT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 200}); }));
    EXPECT_TRUE(f.window->isPlaying());

    // The next section has no notes; coming back shows them again.
    f.window->selectSection(1);
    pump(200);
    EXPECT_FALSE(redAt(f.window->shownPage(), {400, 200}));
    f.window->selectSection(0);
    EXPECT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 200}); }));

    // The notes file named on the command line (or handed over by another
    // start) lays the notes over the open lesson, as the open dialog does.
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    pump(200);
    EXPECT_FALSE(redAt(f.window->shownPage(), {400, 200}));
    f.window->startupOpen(QStringLiteral(" ") + saved + QStringLiteral(" "));
    EXPECT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 200}); }));
    EXPECT_EQ(f.window->sectionCount(), 2);
    EXPECT_TRUE(f.messageTexts().isEmpty()) << f.messageTexts().join(u'|').toStdString();
}

// A picture drawn from an export by a tool (pdftocairo, ffmpeg); null when
// the tool is missing or failed.
QImage drawnBy(const QString& program, const QStringList& args, const QString& png)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return {};
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return {};
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// The PDF and the video of a section carry the notes written over it.
TEST(PlayerNotesTest, ExportsCarryTheNotesOpen)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    ASSERT_TRUE(f.window->noteTools().choose(QStringLiteral("actsbPencil")));
    f.window->noteTools().chooseColor(16); // red
    stroke(pageView(f), {300, 200}, {500, 200});
    ASSERT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 200}); }));

    const QString pdf = f.dir.file(QStringLiteral("with notes.pdf"));
    f.files.answers = {pdf};
    f.action("actExportPdf")->trigger();
    ASSERT_TRUE(waitUntil([&] { return f.messageTexts().size() == 1; }));
    const QImage page = drawnBy("pdftocairo",
                                {"-r", "96", "-png", "-singlefile", "-f", "1", "-l", "1", pdf,
                                 f.dir.file(QStringLiteral("pdf"))},
                                f.dir.file(QStringLiteral("pdf.png")));
    ASSERT_FALSE(page.isNull()) << "pdftocairo (poppler-utils) reads the PDF back";
    EXPECT_TRUE(redAt(page, {400, 200}));

    const QString video = f.dir.file(QStringLiteral("with notes.mp4"));
    f.prompter.yesNoAnswers = {false}; // this section only
    f.files.answers = {video};
    f.action("actExportVideo")->trigger();
    ASSERT_TRUE(waitUntil([&] { return f.messageTexts().size() == 2; }));
    const QImage frame = drawnBy("ffmpeg",
                                 {"-v", "error", "-y", "-ss", "1", "-i", video, "-frames:v", "1",
                                  f.dir.file(QStringLiteral("frame.png"))},
                                 f.dir.file(QStringLiteral("frame.png")));
    ASSERT_FALSE(frame.isNull()) << "ffmpeg reads the video back";
    // The video's colours are near, and a thin line is spread over the
    // rows around it.
    bool reddish = false;
    for (int y = 197; y <= 203; ++y) {
        const QRgb p = frame.pixel(400, y);
        reddish = reddish || (qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60);
    }
    EXPECT_TRUE(reddish);
}

// A brush takes the pressure of Qt's tablet events: its records' width is
// the pen width plus the pressure level (normal pressure div the divisor).
TEST(PlayerNotesTest, TabletPressureWidensTheBrush)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    ASSERT_TRUE(f.window->noteTools().choose(QStringLiteral("actsbBrushMedium")));
    QWidget* view = pageView(f);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    const QPointingDevice* pen = QPointingDevice::primaryPointingDevice();
    QTabletEvent tablet(QEvent::TabletMove, pen, QPointF(120, 100),
                        view->mapToGlobal(QPointF(120, 100)), 0.5, 0, 0, 0, 0, 0, {},
                        Qt::LeftButton, Qt::LeftButton);
    QApplication::sendEvent(view, &tablet);
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 100), view->mapToGlobal(QPointF(120, 100)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(120, 100));

    NoteReader reader(f.window->notes().list().entry(0)->notes);
    NoteRecordView v;
    ASSERT_TRUE(reader.next(v));
    // Width 1, pressure 0.5 of 1023 = 511, div 100 = 5.
    EXPECT_EQ(v.as<NotePen>()->width, 1 + 5);
}

// A damaged notes file says why it was refused; the lesson plays on with
// the notes it had.
TEST(PlayerNotesTest, DamagedNotesFileIsRefusedAndNothingIsLost)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    f.window->noteTools().choose(QStringLiteral("actsbPencil"));
    stroke(pageView(f), {100, 100}, {200, 150});
    const QByteArray before = f.window->notes().list().entry(0)->notes;
    ASSERT_FALSE(before.isEmpty());

    const QString bomb = f.dir.file(QStringLiteral("bomb.lsnn"));
    writeFile(bomb, compressZ(QByteArray(TOnlineNotesV2List::kMaxExpanded + 1, '\0')));
    f.window->openLocalFile(bomb);
    ASSERT_EQ(f.messageTexts().size(), 1);
    EXPECT_TRUE(f.messageTexts().front().startsWith(QStringLiteral("笔记文件打开失败(")));
    EXPECT_EQ(f.window->notes().list().entry(0)->notes, before);
    EXPECT_TRUE(f.window->isPlaying());
}

// The keys 1 to 8 take the pencil of that width (kept in the settings), e
// the area eraser; while the text box is typed into, keys are text.
TEST(PlayerNotesTest, ToolKeysAndTheTextBox)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    NoteTools& tools = f.window->notes().tools();

    key(pageView(f), Qt::Key_5, QStringLiteral("5"));
    EXPECT_EQ(tools.tool(), NoteTool::Pen);
    EXPECT_EQ(tools.penWidth(), 5);
    EXPECT_EQ(f.window->settings().penSize(), 5);
    key(pageView(f), Qt::Key_E, QStringLiteral("e"));
    EXPECT_EQ(tools.tool(), NoteTool::Eraser);
    EXPECT_EQ(tools.eraserSize(), 0);

    ASSERT_TRUE(f.window->noteTools().choose(QStringLiteral("actsbText")));
    QTest::mouseClick(pageView(f), Qt::LeftButton, {}, QPoint(50, 60));
    QPlainTextEdit* box = f.window->noteCanvas().textBox();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    key(box, Qt::Key_N, QStringLiteral("n")); // not "next section"
    EXPECT_EQ(f.window->currentSection(), 0);
    box->setPlainText(QStringLiteral("答：n = 3"));
    // Choosing a tool commits the text.
    f.window->noteTools().choose(QStringLiteral("actsbPointer"));
    EXPECT_EQ(f.window->noteCanvas().textBox(), nullptr);
    NoteReader reader(f.window->notes().list().entry(0)->notes);
    NoteRecordView v;
    ASSERT_TRUE(reader.next(v));
    const auto text = v.as<NoteText>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, QStringLiteral("答：n = 3"));
    EXPECT_EQ(QPoint(text->x, text->y), QPoint(50, 60));
    EXPECT_EQ(text->color, 1u); // black on white, raised by one
}

} // namespace

namespace {

// A student makes a work on a grid, writes on it, saves it and opens it again.
TEST(PlayerNotesTest, ArtworkIsMadeDrawnSavedAndOpenedAgain)
{
    PlayerFixture f;
    f.action("actNewFile")->trigger();
    auto* dialog = f.window->findChild<NewArtworkDialog*>(QStringLiteral("newArtworkDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), TPlay2Form::applicationTitle() + QStringLiteral("(新建文件)"));
    dialog->nameEdit()->clear();
    EXPECT_FALSE(dialog->confirm());
    EXPECT_EQ(f.messageTexts(), QStringList({QStringLiteral("请输入文件名称。")}));
    dialog->nameEdit()->setText(QStringLiteral("  春眠  "));
    dialog->findChild<QRadioButton*>(QStringLiteral("rbBGMode2"))->setChecked(true);
    ASSERT_TRUE(dialog->confirm());
    dialog->accept();
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().size() == QSize(820, 420); }));
    EXPECT_EQ(f.window->playMode(), PlayMode::ArtworkOrEditor);
    EXPECT_EQ(f.window->settings().store().value(QStringLiteral("rbBGMode")), QStringLiteral("2"));
    EXPECT_EQ(f.window->notes().tools().tool(), NoteTool::Pen);
    EXPECT_EQ(f.action("actSaveNotes")->text(), QStringLiteral("保存原创"));
    // A new work has its one section, "答疑"; an opened one (below) has none.
    const auto listed = [&] {
        QStringList names;
        auto* list = f.window->findChild<QListWidget*>(QStringLiteral("lbPagesList"));
        for (int i = 0; list && i < list->count(); ++i)
            names << list->item(i)->text();
        for (QAction* item : f.window->findChild<QMenu*>(QStringLiteral("menuSections"))->actions())
            names << item->text();
        return names;
    };
    EXPECT_EQ(listed(), QStringList({QStringLiteral("答疑"), QStringLiteral("答疑")}));

    f.window->noteTools().chooseColor(16);
    stroke(pageView(f), {300, 200}, {500, 200});
    ASSERT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 200}); }));
    const QString saved = f.dir.file(QStringLiteral("春眠.lsnf"));
    f.files.answers.push_back(saved);
    f.action("actSaveNotes")->trigger();
    ASSERT_TRUE(QFile::exists(saved));

    // A courseware in between, then the work again from its file.
    f.window->openCourseware(lesson(f.dir));
    EXPECT_EQ(f.window->playMode(), PlayMode::Courseware);
    f.window->openLocalFile(saved);
    EXPECT_EQ(f.window->playMode(), PlayMode::ArtworkOrEditor);
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().size() == QSize(820, 420); }));
    EXPECT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 200}); }));
    EXPECT_EQ(listed(), QStringList());
    EXPECT_FALSE(f.action("actPlay")->isEnabled());
    EXPECT_FALSE(f.action("actExportImages")->isEnabled());
    // The opened work is drawn on as the new one was, and saved again.
    ASSERT_TRUE(f.window->noteTools().choose(QStringLiteral("actsbPencil")));
    f.window->noteTools().chooseColor(16);
    stroke(pageView(f), {300, 300}, {500, 300});
    ASSERT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 300}); }));
    const QString again = f.dir.file(QStringLiteral("春眠 2.lsnf"));
    f.files.answers.push_back(again);
    f.action("actSaveNotes")->trigger();
    ASSERT_TRUE(QFile::exists(again));
    f.window->openLocalFile(again);
    EXPECT_TRUE(waitUntil([&] {
        return redAt(pageView(f)->image(), {400, 200}) && redAt(pageView(f)->image(), {400, 300});
    }));

    // Named on the command line, the work opens as a work too.
    f.window->openCourseware(lesson(f.dir));
    ASSERT_EQ(f.window->playMode(), PlayMode::Courseware);
    const QStringList shown = f.messageTexts();
    f.window->startupOpen(saved);
    EXPECT_EQ(f.window->playMode(), PlayMode::ArtworkOrEditor);
    EXPECT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 200}); }));
    EXPECT_EQ(f.messageTexts(), shown);

    const QString damaged = f.dir.file(QStringLiteral("坏.lsnf"));
    writeFile(damaged, QByteArray(100, 'x'));
    f.window->openLocalFile(damaged);
    EXPECT_TRUE(f.messageTexts().last().startsWith(QStringLiteral("书法绘画文件打开失败(")));
    EXPECT_EQ(f.window->playMode(), PlayMode::ArtworkOrEditor); // the work stays
}

} // namespace

namespace {

// Notes are laid on a worker. Ordinary ones are there as soon as they are
// opened; notes asking for seconds of drawing leave the window taking its
// commands meanwhile, and its quit ends their replay instead of waiting for it.
TEST(PlayerNotesTest, QuitWhileHeavyNotesAreLaidEndsTheirReplay)
{
    PlayerFixture f;
    f.window->show();
    const QSize size = HostileFiles::kPage;
    CoursewareBuilder builder;
    builder.page(QStringLiteral("大页"), size.width(), size.height())
        .events(penEvents(100, 100))
        .audio(voice(10))
        .duration(10);
    const QString path = f.dir.file(QStringLiteral("big page.lsn"));
    ASSERT_TRUE(builder.save(path));
    f.window->openCourseware(path);
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == size.width(); }));
    PlayerNotes& notes = f.window->notes();

    // A student's stroke across the middle of the page.
    TOnlineNotesV2List written;
    written.add();
    written.entry(0)->notes = noteRecord(NotePen{1800, 1024, 2300, 1024, 4, 3, 0});
    const QString light = f.dir.file(QStringLiteral("light.lsnn"));
    writeFile(light, written.fileBytes());
    f.window->openLocalFile(light);
    // Usually laid within the open's grace; a busy machine may take longer.
    ASSERT_TRUE(waitUntil([&] { return !notes.replaying(); }));
    ASSERT_NE(notes.targetLayer(), nullptr);
    const QPoint middle(size.width() / 2, size.height() / 2);
    EXPECT_NE(notes.targetLayer()->image().pixel(middle),
              NotePlayer::erasePixel(*notes.targetLayer()));

    const QString heavy = f.dir.file(QStringLiteral("heavy.lsnn"));
    writeFile(heavy, HostileFiles::notesOfWideSegments(400000));
    f.window->openLocalFile(heavy);
    ASSERT_TRUE(notes.replaying());
    // The student's strokes wait for the replay: none is taken meanwhile.
    const qsizetype opened = notes.list().entry(0)->notes.size();
    ASSERT_TRUE(f.window->noteTools().choose(QStringLiteral("actsbPencil")));
    stroke(pageView(f), {10, 10}, {100, 10});
    EXPECT_EQ(notes.list().entry(0)->notes.size(), opened);

    f.action("actExit")->trigger();
    EXPECT_TRUE(waitUntil([&] { return !f.window->isVisible() && !notes.replaying(); }));
}

QList<PastedPicture*> pastedPictures(const PlayerFixture& f)
{
    return pageView(f)->findChildren<PastedPicture*>();
}

// The clipboard of this process; emptied again when the test ends.
struct ClipboardGuard
{
    ~ClipboardGuard() { QGuiApplication::clipboard()->clear(); }
};

void ctrlV(QWidget* target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(target, &press);
}

// "图像文字粘贴" needs a page and something to paste.
TEST(PlayerPasteTest, EnabledWithAPageAndSomethingToPaste)
{
    PlayerFixture f;
    ClipboardGuard guard;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("答"));
    EXPECT_FALSE(f.action("actsbPaste")->isEnabled()); // nothing opened: a page of one pixel
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    EXPECT_TRUE(f.action("actsbPaste")->isEnabled());
    clipboard->clear();
    EXPECT_FALSE(f.action("actsbPaste")->isEnabled());
    ctrlV(pageView(f)); // nothing happens
    EXPECT_TRUE(f.window->notes().list().entry(0)->notes.isEmpty());
    EXPECT_TRUE(pastedPictures(f).isEmpty());
    clipboard->setText(QString());
    EXPECT_FALSE(f.action("actsbPaste")->isEnabled());
    clipboard->setImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_TRUE(f.action("actsbPaste")->isEnabled());
}

// Ctrl+V with text opens the text tool at (20, 20) with the text and
// commits it; with the text tool active the key is left to the typing.
TEST(PlayerPasteTest, ClipboardTextIsWrittenByTheTextTool)
{
    PlayerFixture f;
    ClipboardGuard guard;
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    QGuiApplication::clipboard()->setText(QStringLiteral("第一行\n第二行"));
    ctrlV(pageView(f));

    EXPECT_EQ(f.window->notes().tools().tool(), NoteTool::Text);
    EXPECT_EQ(f.window->noteCanvas().textBox(), nullptr);
    const QByteArray notes = f.window->notes().list().entry(0)->notes;
    NoteReader reader(notes);
    NoteRecordView v;
    ASSERT_TRUE(reader.next(v));
    const auto text = v.as<NoteText>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, QStringLiteral("第一行\r\n第二行"));
    EXPECT_EQ(QPoint(text->x, text->y), QPoint(20, 20));
    EXPECT_TRUE(pastedPictures(f).isEmpty());

    ctrlV(pageView(f)); // the text tool is active now
    EXPECT_EQ(f.window->notes().list().entry(0)->notes, notes);
}

// A clipboard picture is a layer over the page, not a note: it is moved,
// resized and deleted, and goes with the section.
TEST(PlayerPasteTest, ClipboardPictureIsALayerOverThePage)
{
    PlayerFixture f;
    ClipboardGuard guard;
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    f.action("actsbPaste")->trigger();

    ASSERT_EQ(pastedPictures(f).size(), 1);
    PastedPicture* layer = pastedPictures(f).front();
    EXPECT_EQ(layer->geometry(), QRect(20, 20, 40, 30));
    EXPECT_EQ(layer->picture().pixel(5, 5), QColor(Qt::red).rgb());
    EXPECT_TRUE(f.window->notes().list().entry(0)->notes.isEmpty());

    // Dragged by its middle, then by its corner handle.
    auto drag = [&](QPoint from, QPoint by) {
        QTest::mousePress(layer, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + by, layer->mapToGlobal(from + by), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(layer, &move);
        QTest::mouseRelease(layer, Qt::LeftButton, {}, from + by);
    };
    drag({20, 15}, {100, 50});
    EXPECT_EQ(layer->geometry(), QRect(120, 70, 40, 30));
    drag({37, 27}, {20, 10});
    EXPECT_EQ(layer->geometry(), QRect(120, 70, 60, 40));
    EXPECT_TRUE(f.window->notes().list().entry(0)->notes.isEmpty());

    QTest::keyClick(layer, Qt::Key_Delete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pastedPictures(f).isEmpty());

    f.action("actsbPaste")->trigger();
    ASSERT_EQ(pastedPictures(f).size(), 1);
    f.window->selectSection(1);
    EXPECT_TRUE(pastedPictures(f).isEmpty());
}

// Copied files: every existing .gif, .jpg, .jpeg or .bmp in any case is
// inserted; other files, missing ones and ones that do not decode are not.
TEST(PlayerPasteTest, CopiedFilesInsertOnlyTheirPictures)
{
    PlayerFixture f;
    ClipboardGuard guard;
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(f.dir.file(QStringLiteral("照片.JPG")), "JPG"));
    ASSERT_TRUE(picture.save(f.dir.file(QStringLiteral("b.bmp")), "BMP"));
    ASSERT_TRUE(picture.save(f.dir.file(QStringLiteral("c.png")), "PNG"));
    writeFile(f.dir.file(QStringLiteral("d.txt")), "text");
    writeFile(f.dir.file(QStringLiteral("damaged.gif")), QByteArray(64, 'x'));
    QList<QUrl> urls;
    for (const char* name : {"照片.JPG", "b.bmp", "c.png", "d.txt", "damaged.gif", "missing.jpeg"})
        urls.push_back(QUrl::fromLocalFile(f.dir.file(QString::fromUtf8(name))));
    auto* data = new QMimeData;
    data->setUrls(urls);
    QGuiApplication::clipboard()->setMimeData(data);
    ASSERT_TRUE(f.action("actsbPaste")->isEnabled());
    f.action("actsbPaste")->trigger();

    const QList<PastedPicture*> layers = pastedPictures(f);
    ASSERT_EQ(layers.size(), 2);
    for (PastedPicture* layer : layers)
        EXPECT_EQ(layer->picture().size(), QSize(16, 12));
    EXPECT_TRUE(f.window->notes().list().entry(0)->notes.isEmpty());
    EXPECT_NE(f.window->notes().tools().tool(), NoteTool::Text); // the paths are not text
}

// Undo takes the newest note stroke back from the page and from a notes
// file saved afterwards; redo brings it back, and the file follows again.
TEST(PlayerNotesTest, UndoneStrokeIsNeitherShownNorSaved)
{
    PlayerFixture f;
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    ASSERT_TRUE(f.window->noteTools().choose(QStringLiteral("actsbPencil")));
    f.window->noteTools().chooseColor(16); // red
    QAction* undo = f.action("actNotesUndo");
    QAction* redo = f.action("actNotesRedo");
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->isEnabled());
    stroke(pageView(f), {300, 200}, {500, 200});
    stroke(pageView(f), {300, 300}, {500, 300});
    auto notesBytes = [&] { return f.window->notes().list().entry(0)->notes; };
    ASSERT_EQ(notesBytes().size(), 2 * 10 * 16);
    ASSERT_TRUE(undo->isEnabled());

    auto savedNotes = [&] {
        const QString path = f.dir.file(QStringLiteral("undo.lsnn"));
        f.files.answers.push_back(path);
        f.window->saveNotes();
        TOnlineNotesV2List saved;
        EXPECT_TRUE(saved.loadFile(path).ok);
        return saved.entry(0) ? saved.entry(0)->notes : QByteArray();
    };
    const QByteArray both = notesBytes();
    undo->trigger();
    EXPECT_EQ(notesBytes(), both.left(10 * 16));
    EXPECT_TRUE(waitUntil([&] {
        const QImage page = pageView(f)->image();
        return redAt(page, {400, 200}) && !redAt(page, {400, 300});
    }));
    EXPECT_EQ(savedNotes(), both.left(10 * 16));
    EXPECT_TRUE(redo->isEnabled());

    redo->trigger();
    EXPECT_EQ(notesBytes(), both);
    EXPECT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 300}); }));
    EXPECT_EQ(savedNotes(), both);

    undo->trigger();
    undo->trigger();
    EXPECT_TRUE(savedNotes().isEmpty());
    EXPECT_FALSE(undo->isEnabled());
}

// An undo or redo while the section's notes are still being laid on the
// worker ends that replay and lays the stream it puts back: nothing of the
// replay it ended is drawn over the page afterwards.
TEST(PlayerNotesTest, UndoDuringANotesReplayLaysTheStreamPutBack)
{
    PlayerFixture f;
    f.window->show();
    f.window->openCourseware(lesson(f.dir));
    ASSERT_TRUE(waitUntil([&] { return pageView(f)->image().width() == 600; }));
    PlayerNotes& notes = f.window->notes();
    // Wide strokes along the foot of the page: a replay of some seconds,
    // well within what a section's notes may draw.
    QByteArray slow;
    for (int i = 0; i < 3000; ++i)
        slow += noteRecord(NotePen{0, 360, 599, 360, 80, 3, 0});
    TOnlineNotesV2List written;
    written.add();
    written.entry(0)->notes = slow;
    const QString heavy = f.dir.file(QStringLiteral("slow.lsnn"));
    writeFile(heavy, written.fileBytes());
    f.window->openLocalFile(heavy);
    ASSERT_TRUE(waitUntil([&] { return !notes.replaying(); }));

    ASSERT_TRUE(f.window->noteTools().choose(QStringLiteral("actsbPencil")));
    f.window->noteTools().chooseColor(16); // red
    stroke(pageView(f), {300, 200}, {500, 200});
    ASSERT_TRUE(waitUntil([&] { return redAt(pageView(f)->image(), {400, 200}); }));
    const QByteArray withStroke = notes.list().entry(0)->notes;
    ASSERT_GT(withStroke.size(), slow.size());

    QAction* undo = f.action("actNotesUndo");
    QAction* redo = f.action("actNotesRedo");
    undo->trigger();
    ASSERT_TRUE(notes.replaying());
    redo->trigger(); // ends the replay of the slow notes alone
    EXPECT_EQ(notes.list().entry(0)->notes, withStroke);
    undo->trigger(); // ends the replay that would lay the stroke again
    EXPECT_EQ(notes.list().entry(0)->notes, slow);
    ASSERT_TRUE(waitUntil([&] { return !notes.replaying(); }));
    const QImage layer = notes.targetLayer()->image();
    EXPECT_EQ(layer.pixel(400, 200), NotePlayer::erasePixel(*notes.targetLayer()));
    EXPECT_NE(layer.pixel(400, 360), NotePlayer::erasePixel(*notes.targetLayer()));
    EXPECT_FALSE(redAt(pageView(f)->image(), {400, 200}));
}

} // namespace
