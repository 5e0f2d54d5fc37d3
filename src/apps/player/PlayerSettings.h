#pragma once

#include "os/ProtectedSecrets.h"
#include "os/SettingsStore.h"

#include <QRect>
#include <optional>

namespace lsn::player {

// The player's keys in the shared settings file (section lsn_v1). Every read
// and write goes to the file, so the authoring program sees changes at once.
class PlayerSettings
{
public:
    explicit PlayerSettings(SettingsStore store = SettingsStore());
    PlayerSettings(const PlayerSettings&) = delete;
    PlayerSettings& operator=(const PlayerSettings&) = delete;

    // PlayUITop/Left/Width/Height; nothing until the window has been closed
    // once. A stored key that is missing or not a number keeps `current`'s value.
    std::optional<QRect> windowRect(const QRect& current) const;
    void setWindowRect(const QRect& rect);
    // Where the window opens when nothing is stored: 30 pixels in from the
    // top left, 60 narrower and 90 lower than the desktop.
    static QRect defaultWindowRect(const QRect& desktop);
    // A stored rectangle brought within the available desktop: no larger
    // than it and moved onto it, so a damaged or edited settings file can
    // neither ask the display for an absurd window nor hide it off screen.
    static QRect clampedWindowRect(const QRect& stored, const QRect& desktop);

    bool autoScroll() const; // AutoScrollScreen, default on
    void setAutoScroll(bool on);

    bool fitToWindow() const; // PlayFitWindow, default off (the page at 1:1)
    void setFitToWindow(bool on);

    int penSize() const; // Play2ToolsPenSize, 1..9, default 2
    void setPenSize(int pixels);
    int colorType() const; // Play2ToolsMyColorType, palette index, default 13
    void setColor(int paletteIndex, quint32 rgb);

    bool drawToolsShown() const; // Play2DrawTools, default collapsed
    void setDrawToolsShown(bool shown);

    void setPlayerPath(const QString& path); // lnzPlayFile
    QString playerPath() const;

    // PlayPasswd, kept in protected form.
    QString lastPassword() const;
    void setLastPassword(const QString& password);

    SettingsStore& store() { return store_; }

private:
    SettingsStore store_;
    ProtectedSecrets secrets_;
};

} // namespace lsn::player
