#include "apps/authoring/settings/SettingsKeys.h"

#include "os/SharedSettingKeys.h"

#include <algorithm>
#include <iterator>

namespace lsn::authoring {
namespace {

// UTF-8 literals: the store writes them in the file's own code page.
const SettingKey kKeys[] = {
    {"PenSize", "3"},
    {"ColorType", "13"},
    {"ShapeBrushStyle", "0"},
    {"RegularPentagonN", "3"},
    {"CursorDefault", "1"},
    {"CanvasBGColor", "39"},
    {"CanvasDefault", "1"},
    {"CanvasWidth", "900"},
    {"CanvasHeight", "600"},
    {"AutoScaleImage", "1"},
    {"BGGridDisplay", "0"},
    {"BGGridWidth", "50"},
    {"BGGridHeight", "50"},
    {"ShowToolStatusbar", "1"},
    {"ShowToolFilebar", "1"},
    {"ShowToolColorWidthbar", "1"},
    {"ShowToolShapes", "1"},
    {"ShowToolResource", "1"},
    {"ShowPagesList", "1"},
    {"ShowVernierCursor", "1"},
    {"pColorDisplayTrue", "0"},
    {"CBF_l", "-1"},
    {"CBF_t", "0"},
    {"pLineSizeDisplayTrue", "0"},
    {"DrawingToolShapeBurshColor", ""}, // the current colour value
    {"DrawingToolShapePenColor", ""},
    {"ImagePrinterMode", "W"},
    {"ImagePrinterSize", "1024"},
    {"CompressionQuality", "85"},
    {"CanvasAutoWidthHeight", "1"},
    {"DocInOrder", "1"},
    {"PrinterResolution", "4"},
    {"LogoFile", ""},
    {settingkeys::kLogoLocation, settingkeys::kLogoLocationDefault},
    {settingkeys::kMasterAlpha, "255"},
    {"RecordFileType", "LSN"},
    {"FLVAudioCaptureSources", ""},
    {"LSNAudioCaptureSource", ""},
    {"FLVAudioCaptureCompressor", "MPEG Layer-3"},
    {"FLVAudioMediaTypeStyle", ""},
    {"FLVVideoCaptureSources", ""},
    {"FLVVideoMediaTypeStyle", ""},
    {"FLVRecordRate", "10"},
    {"FLVSaveAsDir", ""},
    {"FLV_lamefile", "lame.ax"},
    {settingkeys::kPlayerPath, settingkeys::kPlayerPathDefault},
    {settingkeys::kDocumentPassword, ""},
    {"PauseMessage", "听着听着别睡着噢。"},
    {"pmLocationClearScreen", "1"},
    {settingkeys::kPlayPassword, ""},
    {"pUser", ""},
    {"pPasswd", ""},
    {"pRememberPassword", "0"},
    {"ptUser", ""},
    {"ptPasswd", ""},
    {"ptRememberPassword", "0"},
    {"PubClientForm_esid", ""},
    {"ResourcesLeft", ""},
    {"ResourcesTop", ""},
    {"ResourcesWidth", ""},
    {"ResourcesHeight", ""},
    {"webResourcesLeft", ""},
    {"webResourcesTop", ""},
    {"webResourcesWidth", ""},
    {"webResourcesHeight", ""},
    {"VideoCameraForm_L", ""},
    {"VideoCameraForm_T", ""},
    {"ItemTransparentUsed", "0"},
    {"ItemVolumeSetting", ""},
    {"eHType", "0"},
    {"eHCount", "5"},
    {"eHWidth", ""},
    {"eHHeight", ""},
    {"eHColor", "0"},
    {"eMRow", "4"},
    {"eMCol", "8"},
    {"eMColor", "255"},
    {"eMValue", "100"},
    {"rbBGMode", ""},
};

// Compares whole names with case, so "pensize" does not find "PenSize". The result points into the
// table, or is null for an unknown key; callers must test it before use.
const SettingKey* find(const QString& key)
{
    const auto* found = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const SettingKey& k) {
        return key == QLatin1String(k.name);
    });
    return found == std::end(kKeys) ? nullptr : found;
}

} // namespace

// Together with settingKeysEnd() this forms a half-open range for loops and algorithms.
const SettingKey* settingKeysBegin()
{
    return std::begin(kKeys);
}

// One past the last entry, so it must not be dereferenced.
const SettingKey* settingKeysEnd()
{
    return std::end(kKeys);
}

// A key with the default "" and an unknown key both give an empty string; isSettingKey() tells
// them apart.
QString settingDefault(const QString& key)
{
    const SettingKey* found = find(key);
    // Decoded as UTF-8 because some defaults, such as that of PauseMessage, are Chinese text; a
    // Latin-1 conversion would garble them.
    return found ? QString::fromUtf8(found->defaultValue) : QString();
}

bool isSettingKey(const QString& key)
{
    return find(key) != nullptr;
}

// A new key that holds a password has to be added here as well as to the table, since nothing in
// the table marks it as one. pRememberPassword and ptRememberPassword are left out: they are
// separate keys with the default "0".
const QStringList& passwordKeys()
{
    static const QStringList keys = {QLatin1String(settingkeys::kDocumentPassword),
                                     QLatin1String(settingkeys::kPlayPassword),
                                     QStringLiteral("pPasswd"), QStringLiteral("ptPasswd")};
    return keys;
}

// Listed row by row from the top, left to right, so index / 3 gives the row and index % 3 the
// column. Index 5, for example, is row 1, column 2: "右居中", the right edge at middle height.
const QStringList& logoLocations()
{
    static const QStringList places = {
        QStringLiteral("左上"),   QStringLiteral("上居中"), QStringLiteral("右上"),
        QStringLiteral("左居中"), QStringLiteral("正中"),   QStringLiteral("右居中"),
        QStringLiteral("左下"),   QStringLiteral("下居中"), QStringLiteral("右下")};
    return places;
}

} // namespace lsn::authoring
