#include "apps/cli/Cli.h"
#include "core/format/PageSource.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "media/documents/DocumentImport.h"
#include "media/documents/PicturePages.h"

#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <csignal>

namespace lsn::cli {

namespace {

// Ctrl+C ends the import cleanly: the converter runs in a session of its
// own, which the terminal's interrupt does not reach, so it is ended here.
std::atomic<bool> interrupted{false};

// Only sets a flag, since little else is allowed inside a signal handler. The import notices it
// through its cancel check.
extern "C" void interruptImport(int)
{
    interrupted = true;
}

// Holds the SIGINT handler for the length of a scope and puts the former one back on every way
// out, early returns included. Copying is ruled out because each copy would restore the handler
// again.
class InterruptGuard
{
public:
    InterruptGuard()
    {
        // Cleared before the handler goes in: an interrupt left from an earlier import must not
        // cancel this one, and one that arrives after the installation must not be lost.
        interrupted = false;
        previous_ = std::signal(SIGINT, interruptImport);
    }
    ~InterruptGuard() { std::signal(SIGINT, previous_); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    void (*previous_)(int) = SIG_DFL;
};

// The reason for a failed import, worded to follow the document's name and a colon; empty for
// Done.
QString problemText(const DocumentImportResult& result)
{
    QString text;
    switch (result.status) {
    case DocumentImportStatus::Done:
        return {};
    case DocumentImportStatus::FileMissing:
        text = QStringLiteral("cannot be read");
        break;
    case DocumentImportStatus::ConverterMissing:
        text = QStringLiteral("LibreOffice (soffice) is not installed; only PDF files can be "
                              "imported without it");
        break;
    case DocumentImportStatus::NotADocument:
        text = QStringLiteral("not a document LibreOffice can convert");
        break;
    case DocumentImportStatus::Failed:
        text = QStringLiteral("LibreOffice could not convert it");
        break;
    case DocumentImportStatus::TimedOut:
        text = QStringLiteral("LibreOffice did not finish converting it and was ended");
        break;
    case DocumentImportStatus::Cancelled:
        text = QStringLiteral("cancelled");
        break;
    case DocumentImportStatus::Damaged:
        text = QStringLiteral("its pages cannot be read");
        break;
    case DocumentImportStatus::Locked:
        text = QStringLiteral("protected by a password");
        break;
    case DocumentImportStatus::NoPages:
        text = QStringLiteral("it has no pages");
        break;
    }
    // The detail is squeezed onto one line, so "bad\nheader" is added as " (bad header)". For a
    // missing converter the text already says everything.
    if (!result.detail.isEmpty() && result.status != DocumentImportStatus::ConverterMissing)
        text += QStringLiteral(" (") + result.detail.simplified() + QLatin1Char(')');
    return text;
}

// Opens `path` and expands every page, so that they can be written again.
std::optional<QString> loadForAppending(const QString& path, TStreamZLibListV3ListV3& courseware)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("%1: no such courseware").arg(path);
    auto whole = std::make_unique<TStreamZLibListV3ListV3>();
    const int loaded = whole->LoadFromFile(path);
    if (loaded == TStreamZLibListV3ListV3::kTooOld)
        return QStringLiteral("%1: a courseware of too old a version").arg(path);
    if (loaded < 0)
        return QStringLiteral("%1: %2").arg(path, whole->errorString());
    // Pages are written again as they are: a damaged one would be lost.
    PageSource source(PageSource::Policy::Strict);
    source.adopt(std::move(whole));
    for (int index = 0; index < source.count(); ++index) {
        const auto page = source.page(index);
        if (!page)
            return QStringLiteral("%1: page %2 cannot be read").arg(path).arg(index + 1);
        compressPictureStreams(*page);
    }
    courseware = std::move(source.courseware());
    return std::nullopt;
}

} // namespace

int importCommand(const Arguments& args, Context& context)
{
    if (args.positional.isEmpty() || !args.isSet(QStringLiteral("o")))
        return context.fail(QStringLiteral(
            "usage: lsn import DOC -o OUT.lsn [--append IN.lsn] (see lsn import --help)"));
    const QString document = args.positional[0];
    if (!QFileInfo(document).isFile())
        return context.fail(QStringLiteral("%1: no such document").arg(document));
    const QString output = args.text(QStringLiteral("o"));
    if (output == QLatin1String("-"))
        return context.fail(QStringLiteral("the courseware must be written to a file"));

    // The switch is a step from 1 to 6, not a dpi value; importResolutionDpi translates it, and a
    // result of 0 or less is treated as a refusal.
    const double dpi = importResolutionDpi(args.isSet(QStringLiteral("resolution"))
                                               ? args.text(QStringLiteral("resolution"))
                                               : QStringLiteral("4"));
    if (dpi <= 0)
        return context.fail(QStringLiteral("--resolution is a number from 1 to 6"));
    PicturePageOptions pageOptions;
    pageOptions.limitByWidth = !args.isSet(QStringLiteral("by-height"));
    if (const auto size = args.number(QStringLiteral("size"))) {
        if (*size < 1)
            return context.fail(QStringLiteral("--size is a number of pixels above 0"));
        pageOptions.sizeLimit = *size;
    }

    TStreamZLibListV3ListV3 courseware;
    // The canvas for a courseware started from nothing. It is set before --append loads into the
    // same object; set afterwards, it would overwrite the canvas of the loaded file.
    courseware.Header.setCanvasWidth(900);
    courseware.Header.setCanvasHeight(600);
    courseware.Header.setCanvasColorIndex(39);
    if (args.isSet(QStringLiteral("append"))) {
        if (const auto problem = loadForAppending(args.text(QStringLiteral("append")), courseware))
            return context.fail(*problem);
    }
    // How many pages may still be added; the import gets it as its limit. If the most were 100 and
    // 97 were loaded, 3 pages of the document would be taken.
    const int room = TStreamZLibListV3ListV3::kMaxPages - courseware.pageCount();
    if (room <= 0)
        return context.fail(QStringLiteral("the courseware already holds %1 pages, the most "
                                           "a courseware can hold")
                                .arg(TStreamZLibListV3ListV3::kMaxPages));

    // Declared before `import`, so it is destroyed after it and the handler stays in place while
    // the import is torn down. Until this line Ctrl+C keeps its former effect.
    InterruptGuard interruptGuard;
    DocumentImport import;
    if (const auto seconds = args.number(QStringLiteral("timeout"))) {
        // The upper limit also keeps the milliseconds within an int: 86400 * 1000 is 86400000.
        if (*seconds < 1 || *seconds > 24 * 3600)
            return context.fail(QStringLiteral("--timeout is a number of seconds from 1 to 86400"));
        import.source().converter().setTimeoutMs(*seconds * 1000);
    }
    import.setCancelCheck([] { return interrupted.load();
});
    import.setStageChanged([&](DocumentImportStage stage) {
        if (stage == DocumentImportStage::Converting)
            context.err << "lsn import: converting " << QDir::toNativeSeparators(document)
                        << "...\n";
    context.err.flush();
    } // namespace lsn::cli
);
int failedPictures = 0;
const DocumentImportResult result = import.run(
    document, DocumentImportOptions{dpi, room}, [&](int index, int total, const QImage& picture) {
        context.err << QStringLiteral("\rlsn import: page %1/%2").arg(index + 1).arg(total);
        context.err.flush();
        // Titles are numbered by the place in the courseware, not in the document: after 12 loaded
        // pages the first import is number 13. If the next picture fails, the one after it gets
        // 14, so the numbers have no gap.
        auto page =
            picturePage(picture, importedPageTitle(courseware.pageCount() + 1), pageOptions);
        // A picture that gives no page is counted and passed over, and the import goes on.
        if (!page) {
            ++failedPictures;
            return true;
        }
        courseware.AddPage(std::move(page));
        return true;
    });
if (result.taken > 0)
    context.err << '\n';
if (result.status != DocumentImportStatus::Done)
    return context.fail(QStringLiteral("%1: %2").arg(document, problemText(result)));

if (!courseware.SaveToFile(output))
    return context.fail(QStringLiteral("%1: %2").arg(output, courseware.errorString()));
// `taken` includes the pictures that gave no page, hence the subtraction: 10 taken with 2 failed
// makes 8 imported. The total also counts pages that were loaded for appending.
context.out << QStringLiteral("%1: %2 pages, %3 imported\n")
                   .arg(QDir::toNativeSeparators(output))
                   .arg(courseware.pageCount())
                   .arg(result.taken - failedPictures);
// From here on the output exists. Pages left out still turn the exit code into kExitFault, so a
// script can tell a partial import from a full one.
int code = kExitOk;
if (result.cut) {
    context.err << QStringLiteral("lsn import: %1 has %2 pages; a courseware holds at most "
                                  "%3, so pages after %4 were left out\n")
                       .arg(document)
                       .arg(result.pageCount)
                       .arg(TStreamZLibListV3ListV3::kMaxPages)
                       .arg(result.taken);
    code = kExitFault;
}
if (failedPictures > 0) {
    context.err << QStringLiteral("lsn import: %1 pages could not be drawn and were left out\n")
                       .arg(failedPictures);
    code = kExitFault;
}
return code;
}

} // namespace lsn::cli
