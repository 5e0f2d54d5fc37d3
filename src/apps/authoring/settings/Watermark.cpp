/*
 * Turns the stored watermark settings into a page's logo: the file is read, decoded to prove that
 * it is a picture and to learn its size, placed by logoPosition(), and stored as its original
 * bytes. The canvas overload wraps the page overload with a recording check and a reload. Both
 * read AuthoringSettings and not WatermarkValues, so edited values must go through write() before
 * they have an effect here.
 */
#include "apps/authoring/settings/Watermark.h"

#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/settings/SettingsKeys.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/raster/PictureLoader.h"
#include "core/record/DrawCanvas.h"

#include <QFile>
#include <algorithm>

namespace lsn::authoring {
namespace {

// A logo is a small picture; a file far larger than any is not one.
constexpr qint64 kMaxLogoFileBytes = qint64(32) << 20;

// An empty path, a failed open and a file over 32 MiB all give an empty array, which
// applyWatermark treats as no logo.
QByteArray readLogoFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLogoFileBytes)
        return {};
    return file.readAll();
}

// A page not on the canvas has no surface to ask: the same limit its
// layers will have, four times the page's area and at least 2048 × 2048.
qint64 logoPixelCap(const TStreamZLibListV3& page)
{
    // A 1024 × 768 page gives 3,145,728, so the floor of 4,194,304 applies; 1920 × 1080 gives
    // 8,294,400.
    const qint64 area = qint64(page.Entry.width()) * page.Entry.height();
    return std::max(4 * area, qint64(2048) * 2048);
}

} // namespace

QPoint logoPosition(const QString& location, QSize page, QSize logo)
{
    const int W = page.width(), H = page.height(), w = logo.width(), h = logo.height();
    const int centreX = W / 2 - w / 2, centreY = H / 2 - h / 2;
    // The case numbers are positions in logoLocations(), so reordering that list moves the logos.
    // Position 0 and unknown text (-1) share the default. A logo larger than the page gets a
    // negative offset: width 200 centred on 100 gives 50 - 100 = -50.
    switch (logoLocations().indexOf(location)) {
    case 1:
        return {centreX, 0};
    case 2:
        return {W - w, 0};
    case 3:
        return {0, centreY};
    case 4:
        return {centreX, centreY};
    case 5:
        return {W - w, centreY};
    case 6:
        return {0, H - h};
    case 7:
        return {centreX, H - h};
    case 8:
        return {W - w, H - h};
    default:
        return {0, 0};
    }
}

WatermarkValues WatermarkValues::read(const AuthoringSettings& settings)
{
    return {settings.logoFile(), settings.logoLocation(), settings.masterAlpha()};
}

bool WatermarkValues::write(AuthoringSettings& settings) const
{
    bool ok = settings.setValue(QStringLiteral("LogoFile"), file);
    // The call stands before `&& ok` so that it is still made when the one before failed.
    ok = settings.setValue(QStringLiteral("LogoFileLocation"), location) && ok;
    return settings.setNumber(QStringLiteral("MasterAlpha"), std::clamp(alpha, 0, 255)) && ok;
}

bool applyWatermark(TStreamZLibListV3& page, const AuthoringSettings& settings)
{
    const QByteArray bytes = readLogoFile(settings.logoFile());
    const QImage picture = bytes.isEmpty() ? QImage() : decodePicture(bytes, logoPixelCap(page));
    if (!page.LogoStream)
        page.LogoStream = std::make_shared<MemoryStream>();
    page.LogoPlacement = {};
    if (picture.isNull()) {
        page.LogoStream->clear();
        return false;
    }
    const QSize size(page.Entry.width(), page.Entry.height());
    const QPoint at = logoPosition(settings.logoLocation(), size, picture.size());
    page.LogoStream->assign(bytes);
    page.LogoPlacement.setLeft(at.x());
    page.LogoPlacement.setTop(at.y());
    page.LogoPlacement.setOpacity(static_cast<quint8>(settings.masterAlpha()));
    return true;
}

bool applyWatermark(DrawCanvas& canvas, const AuthoringSettings& settings)
{
    const auto& page = canvas.page();
    if (!page || !canvas.isStopped())
        return false;
    // A false result still goes on to loadPage, because the page may just have lost its old logo.
    const bool placed = applyWatermark(*page, settings);
    // The page is drawn again from its streams, now with the logo under the ink.
    canvas.loadPage(page);
    return placed;
}

} // namespace lsn::authoring
