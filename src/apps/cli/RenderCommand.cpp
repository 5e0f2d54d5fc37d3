#include "apps/cli/Cli.h"
#include "apps/cli/PageLoading.h"
#include "apps/cli/TerminalText.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/notes/NotePlayer.h"
#include "core/notes/NotesList.h"
#include "core/raster/PageSurface.h"
#include "core/render/PageRenderer.h"
#include "media/documents/PresentationDecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace lsn::cli {

namespace {

struct RenderArgs
{
    QString input;
    QString output;
    std::optional<int> page; // counted from 1, as `lsn info` shows pages
    bool all = false;
    std::optional<int> second;
    SetupMode mode = SetupMode::Timed;
    std::shared_ptr<TOnlineNotesV2List> notes; // --notes
    QString notesPath;
    // --thumbnail: the largest side, in pixels, of the pictures written.
    std::optional<int> thumbnail;
};

// A thumbnail side larger than the largest page could never be reached.
constexpr int kMaxThumbnailSide = 4096;
// A file manager waits for the thumbnail: past this the page shows what was
// drawn by then. Starting, reading and writing take well under a second more.
constexpr std::chrono::milliseconds kThumbnailDrawing{1500};

// Requests a stop from `source` once `limit` has passed, unless it is
// destroyed first (the work ended).
class Deadline
{
public:
    Deadline(std::stop_source source, std::chrono::milliseconds limit)
        : timer_([source, limit](std::stop_token ended) mutable {
              std::mutex mutex;
              std::condition_variable_any wake;
              std::unique_lock lock(mutex);
              wake.wait_for(lock, ended, limit, [] { return false; });
              if (!ended.stop_requested())
                  source.request_stop();
          })
    {}

private:
    std::jthread timer_;
};

// The command's own rules on top of the parsed line; an error text when
// they are broken.
std::optional<QString> takeRenderArgs(const Arguments& args, RenderArgs& parsed)
{
    parsed.input = args.positional.first();
    parsed.output = args.text("o");
    parsed.page = args.number("page");
    parsed.all = args.isSet("all");
    parsed.second = args.number("second");
    parsed.thumbnail = args.number("thumbnail");
    if (parsed.thumbnail) {
        if (*parsed.thumbnail < 1 || *parsed.thumbnail > kMaxThumbnailSide)
            return QStringLiteral("--thumbnail takes a size of 1 to %1 pixels, not %2")
                .arg(kMaxThumbnailSide)
                .arg(*parsed.thumbnail);
        // A file manager asks for the lesson's picture: its first page.
        if (!parsed.all && !parsed.page)
            parsed.page = 1;
    }
    if (parsed.all == parsed.page.has_value())
        return QStringLiteral("give either --page N or --all (see lsn render --help)");
    if (parsed.output.isEmpty())
        return QStringLiteral("give the output with -o (see lsn render --help)");
    if (parsed.all && parsed.output == QLatin1String("-"))
        return QStringLiteral("--all writes a folder of pictures, not standard output");
    if (args.isSet("notes")) {
        parsed.notes = std::make_shared<TOnlineNotesV2List>();
        const QString path = args.text("notes");
        parsed.notesPath = path;
        const NotesLoadResult loaded = parsed.notes->loadFile(path);
        if (!loaded.ok)
            return QStringLiteral("%1: not a readable notes file (%2)").arg(path, loaded.error);
    }
    if (args.isSet("mode")) {
        const QString mode = args.text("mode");
        if (mode != "timed" && mode != "instant")
            return QStringLiteral("--mode takes timed or instant, not '%1'").arg(mode);
        parsed.mode = mode == "timed" ? SetupMode::Timed : SetupMode::Instant;
    }
    return std::nullopt;
}

bool writePng(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Pages are opaque; a PNG without alpha is smaller and shows the same.
    QImageWriter writer(&file, "png");
    // Quality 80 is zlib level 1: a page is written in a quarter of the time
    // the default level takes, for a file about a fifth larger.
    writer.setQuality(80);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        return false;
    return file.commit();
}

// The page scaled to fit a square of `side` pixels, keeping its shape; a
// page that fits already is not enlarged.
QImage thumbnailOf(const QImage& page, int side)
{
    if (page.width() <= side && page.height() <= side)
        return page;
    QSize fitted = page.size().scaled(side, side, Qt::KeepAspectRatio);
    // A long thin page keeps at least a pixel across.
    fitted = fitted.expandedTo(QSize(1, 1));
    return page.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString slideProblemText(SlideDeckProblem problem)
{
    switch (problem) {
    case SlideDeckProblem::ConverterMissing:
        return QStringLiteral("LibreOffice (soffice) is not installed");
    case SlideDeckProblem::NotAPresentation:
        return QStringLiteral("the page holds no presentation of a known kind");
    case SlideDeckProblem::ConversionFailed:
        return QStringLiteral("LibreOffice could not convert the presentation");
    case SlideDeckProblem::Unreadable:
        return QStringLiteral("the converted slides cannot be read");
    case SlideDeckProblem::Converting: // only where conversions run in the background
    case SlideDeckProblem::None:
        break;
    }
    return {};
}

std::optional<QString> renderOne(CoursewarePages& source, const RenderArgs& args, int index,
                                 const QString& output, Context& context, PresentationDecks& decks,
                                 LessonBudget* budget)
{
    std::shared_ptr<TStreamZLibListV3> page;
    if (auto problem = source.load(index, page))
        return problem;
    const QSize stored(page->Entry.width(), page->Entry.height());
    const QSize shown = PageSurface::fittedPageSize(stored);
    if (stored.isValid() && shown != stored)
        context.err << "lsn: " << terminalText(source.path()) << ": page " << index + 1 << " of "
                    << stored.width() << " x " << stored.height() << " pixels is shown at "
                    << shown.width() << " x " << shown.height() << '\n';
    PageRenderOptions options;
    options.mode = args.mode;
    options.second = args.second;
    options.pageIndex = index;
    options.fileVersion = source.fileVersion();
    options.lessonBudget = budget;
    // A thumbnail is made while a file manager waits: a presentation is not
    // converted for it, the drawing shows over white. Its drawing has a
    // smaller budget and a deadline too. It is drawn at the page's own
    // pixels: the surface's scales are whole numbers, and a page drawn
    // smaller would lose its one-pixel lines and aliased edges rather than
    // show them thinner.
    options.slides = args.thumbnail ? nullptr : &decks;
    std::stop_source stop;
    std::optional<Deadline> deadline;
    if (args.thumbnail) {
        options.workBudget = WorkBudget::kThumbnailPixels;
        options.stop = stop.get_token();
        options.pictureWhenStopped = true;
        deadline.emplace(stop, kThumbnailDrawing);
    }
    // A page that asks for more drawing than it may stops there and says so.
    const auto tellBudget = [&](const Diagnostic& fault) {
        if (fault.source == DiagnosticSource::WorkBudget)
            context.err << "lsn: " << terminalText(source.path()) << ": " << fault.reason << '\n';
    };
    options.diagnostics = tellBudget;
    // The drawing is still rendered, over a white page, as the player shows it.
    options.slidesOpened = [&](SlideDeckProblem problem, const QString& detail) {
        if (problem == SlideDeckProblem::None)
            return;
        context.err << "lsn: " << terminalText(source.path()) << ": page " << index + 1
                    << ": slides not shown: " << slideProblemText(problem);
        if (!detail.isEmpty())
            context.err << " (" << terminalText(detail.simplified()) << ')';
        context.err << '\n';
    };
    if (const TOnlineNotesV2* entry = args.notes ? args.notes->entry(index) : nullptr)
        options.finish = [&, entry](PageSurface& surface, const PageLayers& layers) {
            NotePlayer player(surface);
            player.setDiagnostics([&](const Diagnostic& fault) {
                context.err << "lsn: " << terminalText(args.notesPath) << ": page " << index + 1
                            << ": " << terminalText(fault.toString()) << '\n';
            });
            NotePlayer::Options notes;
            notes.stop = options.stop;
            notes.pageIndex = index;
            if (args.thumbnail)
                notes.budget = WorkBudget::kThumbnailPixels;
            player.play(layers.notes, entry->notes, notes);
            player.play(layers.answers, entry->answers, notes);
        };
    QImage image = renderPage(page, options);
    deadline.reset();
    if (image.isNull())
        return QStringLiteral("page %1 has no size").arg(index + 1);
    if (stop.stop_requested())
        context.err << "lsn: " << terminalText(source.path()) << ": page " << index + 1
                    << " stopped after " << kThumbnailDrawing.count() / 1000.0
                    << " s of drawing for the thumbnail\n";
    if (args.thumbnail)
        image = thumbnailOf(image, *args.thumbnail);
    if (!writePng(image, output))
        return QStringLiteral("%1: cannot be written").arg(output);
    return std::nullopt;
}

} // namespace

int renderCommand(const Arguments& args, Context& context)
{
    RenderArgs parsed;
    if (const auto problem = takeRenderArgs(args, parsed))
        return context.fail(*problem);
    CoursewarePages source;
    if (auto problem = source.open(parsed.input))
        return context.fail(*problem);
    // A preview would show, to anyone browsing the folder, what the player
    // only shows after the password: a protected lesson keeps its type's icon.
    if (parsed.thumbnail && source.hasPassword())
        return context.fail(QStringLiteral("%1: the lesson has a password; no thumbnail is drawn")
                                .arg(parsed.input));
    PresentationDecks decks;
    if (!parsed.all) {
        const int page = *parsed.page;
        if (page < 1 || page > source.count())
            return context.fail(QStringLiteral("%1: no page %2 (the courseware has %3 pages)")
                                    .arg(parsed.input)
                                    .arg(page)
                                    .arg(source.count()));
        OutputFile output(parsed.output, context);
        if (auto problem =
                renderOne(source, parsed, page - 1, output.path(), context, decks, nullptr))
            return context.fail(*problem);
        if (!output.finish())
            return context.fail(QStringLiteral("%1: cannot be written").arg(output.name()));
        if (!output.toStandardOutput())
            context.out << parsed.output << '\n';
        return kExitOk;
    }
    if (!QDir().mkpath(parsed.output))
        return context.fail(QStringLiteral("%1: cannot make the folder").arg(parsed.output));
    // Each page's drawing is held to what it stores, and the pages share
    // what the file's size allows: a file of many small hostile pages costs
    // what a few of them would.
    LessonBudget budget(source.fileSize());
    // Pages are numbered from 1 here too, as --page and `lsn info` count them.
    for (int index = 0; index < source.count(); ++index) {
        const QString output =
            QDir(parsed.output).filePath(QStringLiteral("%1.png").arg(index + 1));
        if (auto problem = renderOne(source, parsed, index, output, context, decks, &budget))
            return context.fail(*problem);
        context.out << output << '\n';
    }
    return kExitOk;
}

} // namespace lsn::cli
