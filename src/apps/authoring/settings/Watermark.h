#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

namespace lsn {
class DrawCanvas;
class TStreamZLibListV3;
} // namespace lsn

namespace lsn::authoring {

class AuthoringSettings;

// Where a `logo` picture's top-left corner goes on a `page` for one of the
// nine places of logoLocations(); any other text gives the top left.
// Halves are whole pixels, rounded down.
QPoint logoPosition(const QString& location, QSize page, QSize logo);

// What the watermark window edits: LogoFile, LogoFileLocation, MasterAlpha.
struct WatermarkValues
{
    QString file;
    QString location;
    int alpha = 255;

    static WatermarkValues read(const AuthoringSettings& settings);
    bool write(AuthoringSettings& settings) const;
};

// Puts the watermark of the settings on the canvas's page: the picture
// file's bytes become the page's logo stream, with the placement and
// opacity in its logo placement, so it is saved with the page and the
// player shows it; the canvas then shows it too. No file, or one that is
// not a picture, leaves the page without a logo. A page being recorded is
// left as it is (false); new pages take the watermark when they are made.
bool applyWatermark(DrawCanvas& canvas, const AuthoringSettings& settings);
// The same on a page not on the canvas (a page just made).
bool applyWatermark(TStreamZLibListV3& page, const AuthoringSettings& settings);

} // namespace lsn::authoring
