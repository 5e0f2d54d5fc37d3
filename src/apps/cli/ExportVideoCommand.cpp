#include "apps/cli/Cli.h"
#include "apps/cli/NotesOverlay.h"
#include "apps/cli/PageLoading.h"
#include "apps/cli/TerminalText.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/render/LessonBudget.h"
#include "media/documents/PresentationDecks.h"
#include "media/video/LessonVideo.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace lsn::cli {

namespace {

constexpr int kMostPixels = 8192; // a side of the video

struct ExportArgs
{
    QString input;
    QString output;
    std::optional<int> page; // counted from 1; the whole lesson without
    LessonVideoOptions options;
    NotesOverlay notes;
};

std::optional<QString> takeExportArgs(const Arguments& args, ExportArgs& parsed)
{
    parsed.input = args.positional.first();
    parsed.output = args.text("o");
    parsed.page = args.number("page");
    if (parsed.output.isEmpty())
        return QStringLiteral("give the output with -o (see lsn export-video --help)");
    if (parsed.output == QLatin1String("-"))
        return QStringLiteral("a video is written to a file, not to standard output");
    if (QFileInfo(parsed.output).absoluteFilePath() == QFileInfo(parsed.input).absoluteFilePath())
        return QStringLiteral("the output may not be the courseware itself");
    if (const std::optional<int> fps = args.number("fps")) {
        if (*fps < 1 || *fps > 60)
            return QStringLiteral("--fps takes 1 to 60 frames per second, not %1").arg(*fps);
        parsed.options.fps = *fps;
    }
    if (auto problem = parsed.notes.open(args))
        return problem;
    if (args.isSet("size") && args.isSet("scale"))
        return QStringLiteral("give either --size or --scale, not both");
    if (args.isSet("size")) {
        static const QRegularExpression form(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
        const QRegularExpressionMatch match = form.match(args.text("size"));
        const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
        if (width < 16 || height < 16 || width > kMostPixels || height > kMostPixels)
            return QStringLiteral("--size takes WIDTHxHEIGHT of 16 to %1 pixels, not '%2'")
                .arg(kMostPixels)
                .arg(args.text("size"));
        parsed.options.size = QSize(width, height);
    }
    if (args.isSet("scale")) {
        bool ok = false;
        const double scale = args.text("scale").toDouble(&ok);
        if (!ok || !std::isfinite(scale) || scale < 0.1 || scale > 4)
            return QStringLiteral("--scale takes a factor from 0.1 to 4, not '%1'")
                .arg(args.text("scale"));
        parsed.options.scale = scale;
    }
    return std::nullopt;
}

// Minutes and seconds, cut down to whole seconds. Minutes do not roll over into hours: 3725400 ms
// is 3725 s and reads "62:05".
QString clockText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

int exportVideoCommand(const Arguments& args, Context& context)
{
    ExportArgs parsed;
    if (const auto problem = takeExportArgs(args, parsed))
        return context.fail(*problem);
    CoursewarePages source;
    if (auto problem = source.open(parsed.input))
        return context.fail(*problem);
    QList<int> pages;
    if (parsed.page) {
        if (*parsed.page < 1 || *parsed.page > source.count())
            return context.fail(QStringLiteral("%1: no page %2 (the courseware has %3 pages)")
                                    .arg(parsed.input)
                                    .arg(*parsed.page)
                                    .arg(source.count()));
        pages.append(*parsed.page - 1);
    } else {
        for (int i = 0; i < source.count(); ++i)
            pages.append(i);
        if (pages.isEmpty())
            return context.fail(
                QStringLiteral("%1: the courseware has no pages").arg(parsed.input));
    }

    PresentationDecks decks;
    LessonVideoOptions& options = parsed.options;
    options.fileVersion = source.fileVersion();
    options.slides = &decks;
    LessonBudget budget(source.fileSize());
    options.lessonBudget = &budget;
    // A page that asks for more drawing than it may stops there and says so.
    options.diagnostics = [&](int, const Diagnostic& fault) {
        if (fault.source == DiagnosticSource::WorkBudget)
            context.err << "\nlsn: " << terminalText(parsed.input) << ": " << fault.reason << '\n';
    };
    options.slidesOpened = [&](int page, SlideDeckProblem problem, const QString& detail) {
        if (problem != SlideDeckProblem::None)
            context.err << "\nlsn: " << terminalText(parsed.input) << ": page " << page + 1
                        << ": slides not shown" << (detail.isEmpty() ? "" : ": ")
                        << terminalText(detail.simplified()) << '\n';
    };
    if (parsed.notes.isOpen())
        options.finish = [&](int page, PageSurface& surface, const PageLayers& layers) {
            if (const auto lay = parsed.notes.layerFor(page, context, options.stop))
                lay(surface, layers);
        };
    int shownPercent = -1;
    options.progress = [&](double done, qint64 videoMs) {
        const int percent = int(done * 100);
        if (percent != shownPercent) {
            shownPercent = percent;
            context.err << "\rexporting " << parsed.output << ": " << percent << "% ("
                        << clockText(videoMs) << ')';
            context.err.flush();
        }
        return true;
    };
    const LessonVideoResult result = exportLessonVideo(
        pages,
        [&](int index, QString& error) {
            std::shared_ptr<TStreamZLibListV3> page;
            if (auto problem = source.load(index, page)) {
                error = *problem;
                return std::shared_ptr<TStreamZLibListV3>();
            }
            return page;
        },
        parsed.output, options);
    if (shownPercent >= 0)
        context.err << '\n';
    if (!result.ok)
        return context.fail(result.error);
    context.out << parsed.output << ": " << pages.size()
                << (pages.size() == 1 ? " page, " : " pages, ") << clockText(result.lengthMs)
                << ", " << result.size.width() << " x " << result.size.height() << " at "
                << options.fps << " frames per second (" << result.videoCodec << ")\n";
    return kExitOk;
}

} // namespace lsn::cli
