// The editor's pages against the core's own work on the same lesson.
//
//   - open: TmainForm::openCourseware of a generated 255-page lesson
//     against loading the file and parsing every page with the core's
//     container (goal <= 1.2);
//   - save: TmainForm::saveCourseware of that document against the core's
//     container writing the same pages (goal <= 1.2);
//   - switching pages in the editor (the canvas hands the page back and
//     loads the next): median and 99th percentile, and the median's ratio
//     to drawing such a page alone with the page renderer;
//   - the thumbnail of a page of 100,000 records, for a page in the
//     background (drawn through the page renderer) and for the page on the
//     canvas (what the canvas shows), against rendering it (goal <= 1.1).
//
// Figures are medians of several rounds of thread CPU time, so other work
// on the machine disturbs them little.
//
//   bench_pages [PAGES]    (default 255)

#include "LessonScript.h"
#include "SampleVoice.h"
#include "apps/authoring/MainForm.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/pages/PageCommands.h"
#include "core/audio/AudioCapture.h"
#include "core/events/EventBodies.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"
#include "core/record/TickSource.h"
#include "core/render/PageRenderer.h"
#include "ui/EditorDialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

using namespace lsn;
using namespace lsn::authoring;

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double timed(const std::function<void()>& work)
{
    const double start = cpuMs();
    work();
    return cpuMs() - start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

std::shared_ptr<TStreamZLibListV3> scriptedPage(int number, int points, bool voice)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setTitle(QStringLiteral("第 %1 节").arg(number));
    page->Entry.setWidth(900);
    page->Entry.setHeight(600);
    page->Entry.setColorIndex(39);
    samples::LessonScript script(*page->EventStream);
    for (int i = 0; i < points; ++i) {
        PenPoint point;
        point.x = static_cast<qint16>(40 + (i * 13) % 820);
        point.y = static_cast<qint16>(40 + (i / 60) * 10 % 520);
        point.width = 3;
        point.color = static_cast<quint8>(number % 20);
        script.record(point, 20);
    }
    if (voice)
        page->AudioStream->assign(
            samples::speechLikeVoice(script.durationSeconds(), quint32(number)));
    page->Entry.setDuration(static_cast<qint16>(script.durationSeconds()));
    return page;
}

// The lesson the player's benchmark plays too: each page a minute of voice
// and 3000 pen points.
void writeLesson(const QString& path, int pages)
{
    TStreamZLibListV3ListV3 courseware;
    for (int p = 0; p < pages; ++p)
        courseware.AddPage(scriptedPage(p + 1, 3000, true));
    courseware.SaveToFile(path);
}

class NoCapture : public AudioCapture
{
public:
    int open(PacketHandler) override { return -1; }
    void close() override {}
    bool isOpen() const override { return false; }
};

class NoDialogs : public EditorDialogs
{
public:
    QString openFile(const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&) override { return {}; }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::clamp(std::atoi(argv[1]), 2, 255) : 255;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
    qputenv("XDG_STATE_HOME", dir.filePath("state").toUtf8());
    qputenv("LSN_CONFIG_DIR", dir.filePath("config").toUtf8());
    const QString lesson = dir.filePath("lesson.lsn");
    const QString coreCopy = dir.filePath("core.lsn");
    writeLesson(lesson, pages);

    SilentPrompter prompter;
    NoDialogs dialogs;
    ManualTickSource ticks(1000);
    EditorEnvironment environment;
    environment.prompter = &prompter;
    environment.dialogs = &dialogs;
    environment.ticks = &ticks;
    environment.makeCapture = [](Prompter&) { return std::make_unique<NoCapture>(); };
    environment.journalFolder = dir.filePath("journal");
    TmainForm window(environment);
    window.resize(1200, 800);

    std::vector<double> coreOpen, editorOpen, coreSave, editorSave;
    for (int round = 0; round < 3; ++round) {
        coreOpen.push_back(timed([&] {
            TStreamZLibListV3ListV3 courseware;
            courseware.LoadFromFile(lesson);
            for (const auto& page : courseware.Pages)
                page->ParseBlob();
        }));
        editorOpen.push_back(timed([&] { window.openCourseware(lesson); }));
        if (window.document().count() != pages) {
            std::printf("the editor opened %d pages of %d\n", window.document().count(), pages);
            return 1;
        }
        const auto opened = window.pages();
        coreSave.push_back(timed([&] {
            TStreamZLibListV3ListV3 courseware;
            for (const auto& page : opened)
                courseware.AddPage(page);
            courseware.SaveToFile(coreCopy);
            courseware.Pages.clear();
        }));
        editorSave.push_back(timed([&] { window.saveCourseware(); }));
    }
    std::printf("lesson: %d pages\n", pages);
    std::printf("open    editor %8.1f ms   core load+parse %8.1f ms   ratio %.2f (goal <= 1.2)\n",
                median(editorOpen), median(coreOpen), median(editorOpen) / median(coreOpen));
    std::printf("save    editor %8.1f ms   core save       %8.1f ms   ratio %.2f (goal <= 1.2)\n",
                median(editorSave), median(coreSave), median(editorSave) / median(coreSave));

    // Switching: random pages, the thumbnails off so that only the switch
    // itself is measured, then on.
    PageCommands& commands = window.pageCommands();
    std::mt19937 random(7);
    std::vector<double> renderAlone;
    for (int i = 0; i < 15; ++i) {
        const auto page = window.document().entry(int(random() % unsigned(pages))).page;
        renderAlone.push_back(timed([&] {
            PageRenderOptions options;
            options.mode = SetupMode::Instant;
            renderPage(page, options);
        }));
    }
    for (const char* thumbnails : {"0", "1"}) {
        window.settings().store().setValue(QStringLiteral("AutoScaleImage"),
                                           QLatin1String(thumbnails));
        std::vector<double> switches;
        for (int i = 0; i < 200; ++i) {
            int to = int(random() % unsigned(pages));
            if (to == window.document().current())
                to = (to + 1) % pages;
            switches.push_back(timed([&] { commands.switchTo(to); }));
        }
        std::printf("switch  (thumbnails %s) median %6.2f ms   p99 %6.2f ms   "
                    "rendering such a page %6.2f ms   ratio %.2f\n",
                    thumbnails, median(switches), percentile(switches, 0.99), median(renderAlone),
                    median(switches) / median(renderAlone));
    }

    // A page of 100,000 records.
    auto big = scriptedPage(pages + 1, 100000, false);
    std::vector<double> render, background, current;
    for (int round = 0; round < 5; ++round) {
        render.push_back(timed([&] {
            PageRenderOptions options;
            options.mode = SetupMode::Instant;
            renderPage(big, options);
        }));
        background.push_back(timed([&] { PageCommands::renderThumbnail(big); }));
    }
    if (window.document().isFull())
        window.document().removePage(window.document().count() - 1);
    window.document().addPage(QStringLiteral("大"), big);
    const int at = window.document().count() - 1;
    commands.switchTo(at);
    for (int round = 0; round < 5; ++round)
        current.push_back(timed([&] { commands.refreshThumbnail(at); }));
    std::printf("thumbnail of 100000 records: render %8.1f ms\n", median(render));
    std::printf("  page in the background  %8.1f ms   ratio %.2f (goal <= 1.1)\n",
                median(background), median(background) / median(render));
    std::printf("  page on the canvas      %8.1f ms   ratio %.2f (goal <= 1.1)\n", median(current),
                median(current) / median(render));
    return 0;
}
