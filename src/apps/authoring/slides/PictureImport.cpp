#include "apps/authoring/slides/PictureImport.h"

#include "apps/authoring/slides/PageSink.h"
#include "core/format/StreamZLibListV3.h"
#include "os/SettingsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace lsn::authoring {

PicturePageOptions picturePageOptions(const SettingsStore& settings, QSize pageSize, int colorIndex)
{
    PicturePageOptions options;
    options.limitByWidth = settings.value(QStringLiteral("ImagePrinterMode"),
                                          QStringLiteral("W")) == QLatin1String("W");
    bool ok = false;
    const int limit =
        settings.value(QStringLiteral("ImagePrinterSize"), QStringLiteral("1024")).toInt(&ok);
    // Text that is no number, zero or a negative size all fall back to 1024. The quality below is
    // clamped instead: 0 becomes 1 and 250 becomes 100.
    options.sizeLimit = ok && limit > 0 ? limit : 1024;
    const int quality =
        settings.value(QStringLiteral("CompressionQuality"), QStringLiteral("85")).toInt(&ok);
    options.jpegQuality = ok ? std::clamp(quality, 1, 100) : 85;
    options.fitPageToPicture = settings.flag(QStringLiteral("CanvasAutoWidthHeight"), true);
    options.pageSize = pageSize;
    options.colorIndex = colorIndex;
    // The editor holds a page's background plain, as an opened page.
    options.heldCompressed = false;
    return options;
}

QString importProgressText(int number, int total)
{
    return QCoreApplication::translate("PictureImport", "正在导入%1/%2小节，请稍后...")
        .arg(number)
        .arg(total);
}

int importPictures(PageSink& sink, const QStringList& files, PictureImportMode mode,
                   const PicturePageOptions& options,
                   const std::function<void(const QString&)>& progress)
{
    if (mode == PictureImportMode::New)
        sink.resetDocument();
    int made = 0;
    // Stays set until the sink takes a page. If the first file gives no page, the second one still
    // fills the empty page and is titled as number 1.
    bool firstOntoFreshPage = mode == PictureImportMode::New;
    for (qsizetype n = 0; n < files.size(); ++n) {
        const QString& file = files[n];
        if (!QFileInfo(file).isFile())
            continue;
        if (progress)
            progress(importProgressText(int(n + 1), int(files.size())));
        QImageReader reader(file);
        const QImage picture = reader.read();
        const int number = firstOntoFreshPage ? 1 : sink.pageCount() + 1;
        auto page = picturePage(picture, importedPageTitle(number), options);
        if (!page)
            continue;
        const bool taken = firstOntoFreshPage ? sink.replacePage(0, std::move(page))
                                              : sink.addPage(std::move(page));
        if (!taken)
            break;
        firstOntoFreshPage = false;
        ++made;
        // Reached once the sink holds the page, so a file that gave no page or was refused stays
        // on disk.
        QFile::remove(file);
        QCoreApplication::processEvents();
    }
    return made;
}

} // namespace lsn::authoring
