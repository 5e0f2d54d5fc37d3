/*
 * Turns the editor's stored text settings into typed values and back. One group of getters carries
 * its defaults in the code and reads through boundedInt; the rest take theirs from settingDefault
 * by way of value, number and flag. Ranges are applied on reading, not on writing. setNumber and
 * setFlag go through setValue, which hands password keys to ProtectedSecrets instead of writing
 * them as plain text.
 */
#include "apps/authoring/AuthoringSettings.h"

#include "apps/authoring/settings/SettingsKeys.h"
#include "core/events/Palette.h"
#include "os/ProtectedSecrets.h"

namespace lsn::authoring {

// Out of range gives the default, not the nearest bound: a PenSize of 12 reads as 3, not 9. The
// default itself is not checked against the range.
int AuthoringSettings::boundedInt(const QString& key, int defaultValue, int lowest,
                                  int highest) const
{
    // A value edited out of range counts as missing, like one that is not a
    // number: the tool bars only offer the range.
    const int value = store_.intValue(key, defaultValue);
    return value < lowest || value > highest ? defaultValue : value;
}

int AuthoringSettings::penSize() const
{
    return boundedInt(QStringLiteral("PenSize"), 3, 1, 9);
}

// Stored as given; a size outside 1..9 is only turned into the default when penSize reads it.
void AuthoringSettings::setPenSize(int pixels)
{
    store_.setInt(QStringLiteral("PenSize"), pixels);
}

int AuthoringSettings::colorType() const
{
    return boundedInt(QStringLiteral("ColorType"), 13, 0, Palette::kCount - 1);
}

void AuthoringSettings::setColorType(int paletteIndex)
{
    store_.setInt(QStringLiteral("ColorType"), paletteIndex);
}

int AuthoringSettings::polygonSides() const
{
    return boundedInt(QStringLiteral("RegularPentagonN"), 3, 3, 10);
}

void AuthoringSettings::setPolygonSides(int sides)
{
    store_.setInt(QStringLiteral("RegularPentagonN"), sides);
}

int AuthoringSettings::shapeBrushStyle() const
{
    return boundedInt(QStringLiteral("ShapeBrushStyle"), 0, 0, 7);
}

void AuthoringSettings::setShapeBrushStyle(int style)
{
    store_.setInt(QStringLiteral("ShapeBrushStyle"), style);
}

// Each side falls back on its own: with CanvasDefault "0", a width of 5000 and a height of 800
// give 900 x 800.
QSize AuthoringSettings::pageSize() const
{
    if (flag(QStringLiteral("CanvasDefault")))
        return QSize(900, 600);
    return QSize(boundedInt(QStringLiteral("CanvasWidth"), 900, 1, 3000),
                 boundedInt(QStringLiteral("CanvasHeight"), 600, 1, 3000));
}

int AuthoringSettings::pageColorIndex() const
{
    return boundedInt(QStringLiteral("CanvasBGColor"), 39, 0, Palette::kCount - 1);
}

QString AuthoringSettings::recordFileType() const
{
    return store_.value(QStringLiteral("RecordFileType"), QStringLiteral("LSN"));
}

// Concerns the key Password alone; the other password keys are left as they are.
void AuthoringSettings::clearPassword()
{
    ProtectedSecrets(store_).clear(QStringLiteral("Password"));
}

// Gives the stored text as it stands, for a password key too; the secret itself comes from
// password().
QString AuthoringSettings::value(const QString& key) const
{
    return store_.value(key, settingDefault(key));
}

// A table default that is not a number becomes 0 here, even when 0 lies outside the range.
int AuthoringSettings::number(const QString& key, int lowest, int highest) const
{
    return boundedInt(key, settingDefault(key).toInt(), lowest, highest);
}

// Only the exact text "1" is on; "true" or "01" counts as off.
bool AuthoringSettings::flag(const QString& key) const
{
    return value(key) == QLatin1String("1");
}

bool AuthoringSettings::setValue(const QString& key, const QString& value)
{
    // A password never reaches the file in clear, whoever asks.
    if (passwordKeys().contains(key))
        return setPassword(key, value);
    return store_.setValue(key, value);
}

// Goes through setValue, not the store, so that the password rule holds for numbers as well.
bool AuthoringSettings::setNumber(const QString& key, int value)
{
    return setValue(key, QString::number(value));
}

bool AuthoringSettings::setFlag(const QString& key, bool on)
{
    return setValue(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

QString AuthoringSettings::cursorStyle() const
{
    return value(QStringLiteral("CursorDefault"));
}

bool AuthoringSettings::gridShown() const
{
    return flag(QStringLiteral("BGGridDisplay"));
}

// A stored 0 or negative side is out of range and gives way to the table's default, whatever the
// other side holds.
QSize AuthoringSettings::gridCell() const
{
    return QSize(number(QStringLiteral("BGGridWidth"), 1, 1024),
                 number(QStringLiteral("BGGridHeight"), 1, 1024));
}

QString AuthoringSettings::logoFile() const
{
    return value(QStringLiteral("LogoFile"));
}

QString AuthoringSettings::logoLocation() const
{
    return value(QStringLiteral("LogoFileLocation"));
}

int AuthoringSettings::masterAlpha() const
{
    return number(QStringLiteral("MasterAlpha"), 0, 255);
}

QString AuthoringSettings::pauseMessage() const
{
    return value(QStringLiteral("PauseMessage"));
}

bool AuthoringSettings::setPauseMessage(const QString& message)
{
    return store_.setValue(QStringLiteral("PauseMessage"), message);
}

// A key that is not a password key gives an empty string without a look at the store.
QString AuthoringSettings::password(const QString& key) const
{
    if (!passwordKeys().contains(key))
        return {};
    return ProtectedSecrets(store_).load(key);
}

// Writes through ProtectedSecrets and never back through setValue, which calls this for password
// keys and would otherwise recurse without end.
bool AuthoringSettings::setPassword(const QString& key, const QString& secret)
{
    if (!passwordKeys().contains(key))
        return false;
    return ProtectedSecrets(store_).store(key, secret);
}

} // namespace lsn::authoring
