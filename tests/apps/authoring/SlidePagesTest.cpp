#include "EditorTestSupport.h"
#include "apps/authoring/DocumentFiles.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/slides/DocumentImportJob.h"
#include "apps/authoring/slides/ImportExForm.h"
#include "apps/authoring/slides/PageSink.h"
#include "apps/authoring/slides/PictureImport.h"
#include "apps/authoring/slides/SlideControlBar.h"
#include "apps/authoring/slides/SlideShowControl.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/events/EventBodies.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/render/PageRenderer.h"
#include "core/render/SlideDeck.h"
#include "media/documents/PresentationDecks.h"
#include "os/SettingsStore.h"
#include "support/SlideFixtures.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Slide-show pages and document import in the editor, with PDF
// presentations (Poppler draws them; no LibreOffice needed).
namespace lsn::test {
namespace {

using authoring::SlideShowControl;

const QList<QColor> kSlides{QColor(0, 0, 200), QColor(0, 160, 0), QColor(230, 200, 0)};

bool near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= 16 &&
           std::abs(qGreen(pixel) - colour.green()) <= 16 &&
           std::abs(qBlue(pixel) - colour.blue()) <= 16;
}

class SlidePagesTest : public ::testing::Test, public EditorFixture
{
protected:
    DrawCanvas& canvas() { return window->canvas(); }
    authoring::CanvasView* view() { return window->canvasView(); }
    SlideShowControl& slides() { return window->slideShow(); }

    // The colour in the middle of the slide viewer.
    QRgb slideColour()
    {
        const QImage page = canvas().composite();
        const QSize viewer = slideViewerSize(page.height());
        return page.pixel(viewer.width() / 2, viewer.height() / 2 + 40);
    }

    std::vector<EventRecord> slideSteps()
    {
        std::vector<EventRecord> kept;
        for (const EventRecord& record : recordsOf(*canvas().page()->EventStream))
            if (record.kind == quint8(EventKind::SlideStep))
                kept.push_back(record);
        return kept;
    }

    QString deck()
    {
        const QString path = dir.file("deck.pdf");
        writeFile(path, colouredSlidesPdf(kSlides));
        return path;
    }
};

// The page is the presentation's, white and wide enough for the viewer;
// its first slide shows under the ink, and it survives a save.
TEST_F(SlidePagesTest, NewSlidePageShowsThePresentation)
{
    dialogs.answers.push_back(deck());
    window->action(QStringLiteral("actPowerPointView"))->trigger();
    const auto& page = canvas().page();
    EXPECT_EQ(page->Entry.title(), QStringLiteral("演示文稿"));
    EXPECT_EQ(page->Entry.colorIndex(), 255);
    const int height = page->Entry.height();
    EXPECT_EQ(page->Entry.width(), std::max(900, slideViewerSize(height).width()));
    EXPECT_EQ(page->BackgroundStream->bytes(), readFile(dir.file("deck.pdf")));
    ASSERT_TRUE(slides().active());
    EXPECT_EQ(slides().slideCount(), 3);
    EXPECT_EQ(slides().position(), 1);
    EXPECT_TRUE(near(slideColour(), kSlides[0]));
    auto* bar = window->slideBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->slideMenu()->actions().size(), 3);
    EXPECT_TRUE(window->pages().size() == 1) << "the blank first page was taken over";

    const QString saved = dir.file("slides.lsn");
    dialogs.answers.push_back(saved);
    ASSERT_TRUE(window->saveCoursewareAs());
    TStreamZLibListV3ListV3 file;
    ASSERT_EQ(file.LoadFromFile(saved), 1);
    ASSERT_GE(file.Pages[0]->ParseBlob(), 0) << file.Pages[0]->parseError().message.toStdString();
    EXPECT_EQ(file.Pages[0]->BackgroundStream->bytes(), readFile(dir.file("deck.pdf")));
    EXPECT_EQ(page->BackgroundStream->bytes(), readFile(dir.file("deck.pdf")))
        << "the page keeps its presentation after saving";
}

// Steps taken while stopped turn the slides and record nothing; while
// recording each key and command appends its step with the slide it shows.
TEST_F(SlidePagesTest, StepsAreRecordedOnlyWhileRecording)
{
    ASSERT_TRUE(window->newSlidePage(deck()));
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(slides().position(), 2);
    EXPECT_TRUE(near(slideColour(), kSlides[1]));
    EXPECT_TRUE(slideSteps().empty());

    window->record();
    ASSERT_TRUE(window->session().isRecording());
    QTest::keyClick(view(), Qt::Key_Return); // next step: slide 3
    QTest::keyClick(view(), Qt::Key_Down);   // next slide on the last: stays, still recorded
    QTest::keyClick(view(), Qt::Key_Up);     // previous slide: 2
    QTest::keyClick(view(), Qt::Key_Left);   // previous step: 1
    QTest::keyClick(view(), Qt::Key_Right);  // next step: 2
    window->slideBar()->slideMenu()->actions().at(2)->trigger();              // go to 3
    window->slideBar()->button(QStringLiteral("ButtonPPTPrevious"))->click(); // 2
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_TRUE(near(slideColour(), kSlides[1]));

    const std::vector<EventRecord> records = slideSteps();
    const std::vector<std::pair<int, int>> steps{{3, 1}, {3, 0}, {2, 0}, {1, 2},
                                                 {2, 1}, {3, 0}, {2, 2}};
    ASSERT_EQ(records.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const auto step = records[i].as<SlideStep>();
        ASSERT_TRUE(step) << i;
        EXPECT_EQ(step->slideIndex, steps[i].first) << i;
        EXPECT_EQ(step->stepAction, steps[i].second) << i;
    }
    // "清屏" erases the part of the page that shows.
    const auto clear = recordsOf(*canvas().page()->EventStream).back().as<AreaClear>();
    ASSERT_TRUE(clear);
    EXPECT_EQ(clear->op, 1);
    EXPECT_GT(clear->xb, 0);

    // Saved and replayed as the player does, the page ends on the slide the
    // last step showed.
    window->stop();
    const QString saved = dir.file("steps.lsn");
    dialogs.answers.push_back(saved);
    ASSERT_TRUE(window->saveCoursewareAs());
    TStreamZLibListV3ListV3 file;
    ASSERT_EQ(file.LoadFromFile(saved), 1);
    ASSERT_GE(file.Pages[0]->ParseBlob(), 0);
    PresentationDecks decks{DocumentPdfSource({}, DocumentCache(dir.file("cache")))};
    PageRenderOptions options;
    options.slides = &decks;
    const QImage replayed = renderPage(file.Pages[0], options);
    const QSize viewer = slideViewerSize(replayed.height());
    EXPECT_TRUE(near(replayed.pixel(viewer.width() / 2, viewer.height() / 2 + 40), kSlides[1]));
}

// The user's cache, private to the test, in place before the window is.
struct PrivateCache
{
    TempDir cacheDir;
    ScopedEnvironment cache{"XDG_CACHE_HOME", cacheDir.path()};
};

class SlideConversionTest : public ::testing::Test, public PrivateCache, public EditorFixture
{};

// A presentation that needs converting shows white while a converter runs
// on its own (here a script that hands over a prepared PDF), then its slides.
TEST_F(SlideConversionTest, PresentationIsShownOnceConverted)
{
    writeFile(dir.file("made.pdf"), colouredSlidesPdf(kSlides));
    const QString converter = dir.file("converter");
    writeFile(converter, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do\n"
                                        "  [ \"$prev\" = --outdir ] && out=\"$a\"; prev=\"$a\"\n"
                                        "done\nname=$(basename \"$prev\")\n"
                                        "cp '%1' \"$out/${name%.*}.pdf\"\n")
                             .arg(dir.file("made.pdf"))
                             .toUtf8());
    QFile::setPermissions(converter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const ScopedEnvironment program("LSN_SOFFICE", converter);
    writeFile(dir.file("deck.fodp"), flatPresentation(kSlides));

    QSignalSpy finished(&window->slideShow(), &SlideShowControl::conversionFinished);
    ASSERT_TRUE(window->newSlidePage(dir.file("deck.fodp")));
    // The page is made while the window keeps its events going, so a quick
    // converter may be done already, and its slides may be in the cache a
    // moment before the window hears of it; until they are, none show.
    if (finished.isEmpty()) {
        if (!window->slideShow().active()) {
            EXPECT_FALSE(window->slideBar()->isVisible());
        }
        ASSERT_TRUE(finished.wait(60'000));
    }
    ASSERT_TRUE(window->slideShow().active());
    EXPECT_EQ(window->slideShow().slideCount(), 3);
    EXPECT_TRUE(window->slideBar()->isVisible());
    const QImage page = window->canvas().composite();
    const QSize viewer = slideViewerSize(page.height());
    EXPECT_TRUE(near(page.pixel(viewer.width() / 2, viewer.height() / 2 + 40), kSlides[0]));
    EXPECT_TRUE(prompter.messages.empty());
}

// Pictures become pages titled by their place in the list: a new document
// takes the first on its first page, appending goes after the pages there
// are; the picture files are used up.
TEST_F(SlidePagesTest, PicturesBecomePages)
{
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        QImage picture(1200, 600, QImage::Format_RGB32);
        picture.fill(kSlides[i]);
        files << dir.file(QStringLiteral("%1.png").arg(i + 1));
        ASSERT_TRUE(picture.save(files.back()));
    }
    SettingsStore settings;
    settings.setValue(QStringLiteral("ImagePrinterSize"), QStringLiteral("1000"));
    const PicturePageOptions options = authoring::picturePageOptions(settings, {900, 600}, 39);
    QStringList progress;
    const int made = authoring::importPictures(window->pageSink(), files.mid(0, 2),
                                               authoring::PictureImportMode::New, options,
                                               [&](const QString& text) { progress << text; });
    EXPECT_EQ(made, 2);
    EXPECT_EQ(progress, (QStringList{QStringLiteral("正在导入1/2小节，请稍后..."),
                                     QStringLiteral("正在导入2/2小节，请稍后...")}));
    EXPECT_EQ(authoring::importPictures(window->pageSink(), files.mid(2),
                                        authoring::PictureImportMode::Append, options),
              1);
    const auto pages = window->pages();
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const auto& page = pages[size_t(i)];
        EXPECT_EQ(page->Entry.title(), QStringLiteral("第 %1 节").arg(i + 1));
        EXPECT_EQ(QSize(page->Entry.width(), page->Entry.height()), QSize(1000, 500));
        EXPECT_FALSE(QFile::exists(files[i]));
    }
    EXPECT_EQ(canvas().page(), window->pages().back());
    EXPECT_TRUE(near(canvas().composite().pixel(500, 250), kSlides[2]));
    // Each page shows its picture in the list, the one on the canvas too.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QImage thumbnail = window->document().entry(i).thumbnail;
        ASSERT_FALSE(thumbnail.isNull());
        EXPECT_EQ(thumbnail.width(), 100);
        EXPECT_TRUE(near(thumbnail.pixel(50, 25), kSlides[i]));
    }
}

// The import window converts on its own thread: a long PDF is cut at 255
// pages with a message and the list offers them; a cancelled import ends
// without closing the window.
TEST_F(SlidePagesTest, ImportWindowMakesPicturesAndCancels)
{
    QList<QColor> colours;
    for (int i = 0; i < 300; ++i)
        colours << kSlides[i % 3];
    writeFile(dir.file("long.pdf"), colouredSlidesPdf(colours));
    SettingsStore().setValue(QStringLiteral("PrinterResolution"), QStringLiteral("1"));

    authoring::TImportExForm form(window->settings().store(), dialogs, prompter);
    form.fileEdit()->setText(dir.file("absent.doc"));
    EXPECT_FALSE(form.startImport());
    EXPECT_EQ(messageTexts().back(), QStringLiteral("导入的文件不存在，请选择。"));

    form.fileEdit()->setText(dir.file("long.pdf"));
    ASSERT_TRUE(form.startImport());
    form.cancelImport();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.job().running(); }, 60'000));
    EXPECT_EQ(form.job().result().status, DocumentImportStatus::Cancelled);
    EXPECT_LT(form.job().result().taken, 255);
    EXPECT_NE(form.result(), QDialog::Accepted);

    ASSERT_TRUE(form.startImport());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.job().running(); }, 120'000));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(form.pictures().size(), 255);
    EXPECT_TRUE(messageTexts().back().contains(QStringLiteral("300"))) << "cut, and said so";

    authoring::TImportExListForm list(form.pictures(), window->settings().store(),
                                      window->pageSink(), prompter, {900, 600}, 39);
    list.invertSelection();
    list.list()->item(4)->setCheckState(Qt::Checked);
    list.list()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(list.chosenPictures(), (QStringList{form.pictures()[1], form.pictures()[4]}));
    list.order()->setCurrentIndex(1);
    EXPECT_EQ(list.chosenPictures(), (QStringList{form.pictures()[4], form.pictures()[1]}));
    list.importNew();
    ASSERT_EQ(window->pages().size(), 2u);
    EXPECT_TRUE(near(canvas().composite().pixel(10, 200), kSlides[1])) << "page 2 of the PDF";
    list.selectAll();
    EXPECT_EQ(list.chosenPictures().size(), 255);
}

} // namespace
} // namespace lsn::test
