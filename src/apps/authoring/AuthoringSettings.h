#pragma once

#include "os/SettingsStore.h"

#include <QSize>
#include <QString>

namespace lsn::authoring {

// The editor's keys in the shared settings file (section lsn_v1). Nothing is
// cached: every read goes to the file, so the player sees changes at once.
class AuthoringSettings
{
public:
    explicit AuthoringSettings(SettingsStore store = SettingsStore()) : store_(std::move(store)) {}

    int penSize() const; // PenSize, 1..9, default 3
    void setPenSize(int pixels);
    int colorType() const; // ColorType, palette index, default 13
    void setColorType(int paletteIndex);
    int polygonSides() const; // RegularPentagonN, 3..10, default 3
    void setPolygonSides(int sides);
    int shapeBrushStyle() const; // ShapeBrushStyle, 0..7, default 0
    void setShapeBrushStyle(int style);

    // The size and palette colour of new pages: 900 x 600 unless
    // CanvasDefault is "0", then CanvasWidth x CanvasHeight (1..3000 each);
    // CanvasBGColor, default 39 (white).
    QSize pageSize() const;
    int pageColorIndex() const;

    // RecordFileType: "LSN" records pages, "FLV" the screen; anything else
    // leaves the record control without effect.
    QString recordFileType() const;

    // The document password lives only while the program runs.
    void clearPassword();

    SettingsStore& store() { return store_; }

private:
    int boundedInt(const QString& key, int defaultValue, int lowest, int highest) const;

    SettingsStore store_;
};

} // namespace lsn::authoring
