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

    // Any key of the editor's table (settings/SettingsKeys.h) with the
    // table's default; a number outside lowest..highest or not a whole
    // number gives the default.
    QString value(const QString& key) const;
    bool contains(const QString& key) const { return store_.contains(key); }
    int number(const QString& key, int lowest, int highest) const;
    bool flag(const QString& key) const; // "1"
    bool setValue(const QString& key, const QString& value);
    bool setNumber(const QString& key, int value);
    bool setFlag(const QString& key, bool on);

    QString cursorStyle() const; // CursorDefault: "1", "3", "4" or "5"
    bool gridShown() const;      // BGGridDisplay
    QSize gridCell() const;      // BGGridWidth x BGGridHeight, 1..1024 each
    QString logoFile() const;
    QString logoLocation() const; // LogoFileLocation, default "左上"
    int masterAlpha() const;      // 0..255, default 255
    QString pauseMessage() const;
    bool setPauseMessage(const QString& message);

    // Password keys (Password, PlayPasswd, pPasswd, ptPasswd) are kept in
    // protected form; anything else is refused.
    QString password(const QString& key) const;
    bool setPassword(const QString& key, const QString& secret);

    SettingsStore& store() { return store_; }

private:
    int boundedInt(const QString& key, int defaultValue, int lowest, int highest) const;

    mutable SettingsStore store_; // reading a secret needs the store, not a change
};

} // namespace lsn::authoring
