#include "apps/cli/Cli.h"
#include "apps/cli/NotesOverlay.h"
#include "apps/cli/PageLoading.h"
#include "apps/cli/TerminalText.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/render/LessonBudget.h"
#include "core/render/PdfExport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace lsn::cli {

namespace {

// "A-B", "A-", "-B" or "A", pages counted from 1, checked against `count`;
// the first and last index (from 0) or an error text.
std::optional<QString> pageRange(const QString& text, int count, int& first, int& last)
{
    // Each part may be empty, so this form also matches "", "-" and "3 5"; the test below refuses
    // those.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d*)\\s*(-?)\\s*(\\d*)\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    const bool dash = match.hasMatch() && !match.captured(2).isEmpty();
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(3).isEmpty()) ||
        (!dash && !match.captured(3).isEmpty()))
        return QStringLiteral("--pages takes A-B, A- or A (pages counted from 1), not '%1'")
            .arg(text);
    bool ok = true;
    const int from = match.captured(1).isEmpty() ? 1 : match.captured(1).toInt(&ok);
    // An open end runs to the last page, and a lone number is its own end: with 10 pages "3-"
    // gives 3 to 10 and "3" gives 3 to 3. The second number is converted only while `ok` holds, as
    // a good conversion would otherwise hide a first number too large for int.
    const int to = match.captured(3).isEmpty() ? (dash ? count : from)
                                               : (ok ? match.captured(3).toInt(&ok) : 0);
    if (!ok || from < 1 || to > count || from > to)
        return QStringLiteral("--pages %1: the courseware has pages 1 to %2").arg(text).arg(count);
    // Written only after every check has passed, so a refused range leaves the caller's values as
    // they were.
    first = from - 1;
    last = to - 1;
    return std::nullopt;
}

} // namespace

int exportPdfCommand(const Arguments& args, Context& context)
{
    const QString input = args.positional.first();
    const QString requested = args.text("o");
    if (requested.isEmpty())
        return context.fail(QStringLiteral("give the output with -o (see lsn export-pdf --help)"));
    NotesOverlay notes;
    if (auto problem = notes.open(args))
        return context.fail(*problem);
    CoursewarePages pages;
    if (auto problem = pages.open(input))
        return context.fail(*problem);
    const int count = pages.count();
    if (count == 0)
        return context.fail(QStringLiteral("%1: the courseware has no pages").arg(input));
    int first = 0;
    int last = count - 1;
    if (args.isSet("pages")) {
        if (auto problem = pageRange(args.text("pages"), count, first, last))
            return context.fail(*problem);
    }

    const auto section = [&](int n) {
        PdfSection source;
        source.pageIndex = first + n;
        // One page is kept at a time.
        if (auto problem = pages.load(source.pageIndex, source.page))
            source.error = *problem;
        return source;
    };
    const int total = last - first + 1;
    PdfExportOptions options;
    options.metadata.title = QFileInfo(input).completeBaseName();
    options.metadata.creator = QStringLiteral("lsn");
    options.fileVersion = pages.fileVersion();
    LessonBudget budget(pages.fileSize());
    options.lessonBudget = &budget;
    // A page that asks for more drawing than it may stops there and says so.
    options.diagnostics = [&](const Diagnostic& fault) {
        if (fault.source == DiagnosticSource::WorkBudget)
            context.err << "lsn: " << terminalText(input) << ": " << fault.reason << '\n';
    };
    if (notes.isOpen())
        options.finish = [&](int pageIndex, PageSurface& surface, const PageLayers& layers) {
            if (const auto lay = notes.layerFor(pageIndex, context))
                lay(surface, layers);
        };
    options.progress = [&](int written, int all) {
        // A line a page, so a long lesson shows how far it has come.
        if (all > 1)
            context.err << "lsn: page " << first + written << " (" << written << " of " << all
                        << ")\n";
        context.err.flush();
        return true;
    };

    OutputFile output(requested, context);
    if (output.path().isEmpty())
        return context.fail(QStringLiteral("no temporary folder for standard output"));
    const PdfExportResult result = exportPdf(output.path(), total, section, options);
    if (!result.ok)
        return context.fail(result.error);
    if (!output.finish())
        return context.fail(QStringLiteral("%1: cannot be written").arg(output.name()));
    if (!output.toStandardOutput())
        context.out << requested << '\n';
    return kExitOk;
}

} // namespace lsn::cli
