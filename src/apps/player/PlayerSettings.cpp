/*
 * Keeps the player's window position, tool choices, program path and last password in the settings
 * store. Getters read a key with a default, and the pen size and palette index are also brought
 * into range on reading, since the file can be edited by hand. Apart from the two static rectangle
 * helpers, which only calculate, the calls go straight to the store, so no value is held here
 * between calls. The password alone takes another path, through `secrets_`.
 */
#include "apps/player/PlayerSettings.h"

#include <algorithm>

namespace lsn::player {

namespace {
const QString kTop = QStringLiteral("PlayUITop");
const QString kLeft = QStringLiteral("PlayUILeft");
const QString kWidth = QStringLiteral("PlayUIWidth");
const QString kHeight = QStringLiteral("PlayUIHeight");
const QString kAutoScroll = QStringLiteral("AutoScrollScreen");
const QString kFitWindow = QStringLiteral("PlayFitWindow");
const QString kPenSize = QStringLiteral("Play2ToolsPenSize");
const QString kColorType = QStringLiteral("Play2ToolsMyColorType");
const QString kColor = QStringLiteral("Play2ToolsMyColor");
const QString kDrawTools = QStringLiteral("Play2DrawTools");
const QString kPlayerPath = QStringLiteral("lnzPlayFile");
const QString kPlayPassword = QStringLiteral("PlayPasswd");
} // namespace

// `secrets_` is built from `store_`, so `store_` must stay declared before it in the class.
PlayerSettings::PlayerSettings(SettingsStore store) : store_(std::move(store)), secrets_(store_) {}

std::optional<QRect> PlayerSettings::windowRect(const QRect& current) const
{
    // The top key alone tells whether a rectangle was ever stored; the other three fall back one
    // by one to `current`.
    if (!store_.contains(kTop))
        return std::nullopt;
    const int top = store_.intValue(kTop, current.top());
    const int left = store_.intValue(kLeft, current.left());
    const int width = store_.intValue(kWidth, current.width());
    const int height = store_.intValue(kHeight, current.height());
    // A stored width or height of 0 or less becomes 1, so the rectangle is never empty.
    return QRect(left, top, std::max(width, 1), std::max(height, 1));
}

void PlayerSettings::setWindowRect(const QRect& rect)
{
    store_.setInt(kTop, rect.top());
    store_.setInt(kLeft, rect.left());
    store_.setInt(kWidth, rect.width());
    store_.setInt(kHeight, rect.height());
}

QRect PlayerSettings::defaultWindowRect(const QRect& desktop)
{
    // A 1920x1080 desktop at 0,0 gives 1860x990 at 30,30. The minimum of 200x150 wins on a tiny
    // desktop, where the window may then reach past the edge.
    return QRect(desktop.left() + 30, desktop.top() + 30, std::max(desktop.width() - 60, 200),
                 std::max(desktop.height() - 90, 150));
}

QRect PlayerSettings::clampedWindowRect(const QRect& stored, const QRect& desktop)
{
    // With no desktop size the upper bounds below would fall under the lower ones, which
    // std::clamp does not allow.
    if (desktop.isEmpty())
        return stored;
    // In 64 bits: a stored side of 2^31 - 1 must not wrap while it is cut.
    const auto within = [](qint64 at, qint64 length, qint64 start, qint64 room) {
        return std::clamp(at, start, start + room - length);
    };
    // The size is cut first: only a length no larger than the room keeps the bounds in `within` in
    // order. On a desktop 1920 wide starting at 0, a window 800 wide stored at left 5000 moves to
    // 1120, and one at -50 moves to 0.
    const qint64 width = std::clamp<qint64>(stored.width(), 1, desktop.width());
    const qint64 height = std::clamp<qint64>(stored.height(), 1, desktop.height());
    return QRect(int(within(stored.left(), width, desktop.left(), desktop.width())),
                 int(within(stored.top(), height, desktop.top(), desktop.height())), int(width),
                 int(height));
}

bool PlayerSettings::autoScroll() const
{
    return store_.flag(kAutoScroll, true);
}

void PlayerSettings::setAutoScroll(bool on)
{
    store_.setFlag(kAutoScroll, on);
}

bool PlayerSettings::fitToWindow() const
{
    return store_.flag(kFitWindow, false);
}

void PlayerSettings::setFitToWindow(bool on)
{
    store_.setFlag(kFitWindow, on);
}

int PlayerSettings::penSize() const
{
    return std::clamp(store_.intValue(kPenSize, 2), 1, 9);
}

void PlayerSettings::setPenSize(int pixels)
{
    store_.setInt(kPenSize, std::clamp(pixels, 1, 9));
}

int PlayerSettings::colorType() const
{
    const int index = store_.intValue(kColorType, 13);
    // An index outside 0..39 falls back to 13 instead of the nearest end, unlike the pen size: 40
    // gives 13, not 39.
    return index >= 0 && index < 40 ? index : 13;
}

void PlayerSettings::setColor(int paletteIndex, quint32 rgb)
{
    // The index is stored unchecked; colorType() does the range check on reading.
    store_.setInt(kColorType, paletteIndex);
    // Written as decimal text, because a quint32 above 2^31 - 1 does not fit a signed int.
    store_.setValue(kColor, QString::number(rgb));
}

bool PlayerSettings::drawToolsShown() const
{
    return store_.flag(kDrawTools, false);
}

void PlayerSettings::setDrawToolsShown(bool shown)
{
    store_.setFlag(kDrawTools, shown);
}

void PlayerSettings::setPlayerPath(const QString& path)
{
    store_.setValue(kPlayerPath, path);
}

QString PlayerSettings::playerPath() const
{
    return store_.value(kPlayerPath, QStringLiteral("lsnPlay"));
}

QString PlayerSettings::lastPassword() const
{
    return secrets_.load(kPlayPassword);
}

void PlayerSettings::setLastPassword(const QString& password)
{
    secrets_.store(kPlayPassword, password);
}

} // namespace lsn::player
