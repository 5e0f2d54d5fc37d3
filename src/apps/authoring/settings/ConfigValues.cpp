#include "apps/authoring/settings/ConfigValues.h"

#include "apps/authoring/AuthoringSettings.h"
#include "core/events/Palette.h"

#include <algorithm>

namespace lsn::authoring {
namespace {

// The accepted cursor codes. "2" is not among them, so read() and write() both turn it into "1".
const QStringList& cursorStyles()
{
    static const QStringList styles = {QStringLiteral("1"), QStringLiteral("3"),
                                       QStringLiteral("4"), QStringLiteral("5")};
    return styles;
}

} // namespace

ConfigValues ConfigValues::read(const AuthoringSettings& settings)
{
    ConfigValues v;
    v.canvasColor = settings.pageColorIndex();
    v.canvasDefault = settings.flag(QStringLiteral("CanvasDefault"));
    v.canvasWidth = settings.number(QStringLiteral("CanvasWidth"), 1, 3000);
    v.canvasHeight = settings.number(QStringLiteral("CanvasHeight"), 1, 3000);
    if (!settings.contains(QStringLiteral("CanvasHeight")))
        v.canvasHeight = 660;
    v.cursorStyle = settings.cursorStyle();
    if (!cursorStyles().contains(v.cursorStyle))
        v.cursorStyle = QStringLiteral("1");
    v.thumbnails = settings.flag(QStringLiteral("AutoScaleImage"));

    v.gridShown = settings.gridShown();
    v.gridWidth = settings.gridCell().width();
    v.gridHeight = settings.gridCell().height();

    v.recordFileType = settings.recordFileType();
    v.voiceSource = settings.value(QStringLiteral("LSNAudioCaptureSource"));
    v.audioSource = settings.value(QStringLiteral("FLVAudioCaptureSources"));
    v.audioCompressor = settings.value(QStringLiteral("FLVAudioCaptureCompressor"));
    v.audioFormat = settings.value(QStringLiteral("FLVAudioMediaTypeStyle"));
    v.videoSource = settings.value(QStringLiteral("FLVVideoCaptureSources"));
    v.videoFormat = settings.value(QStringLiteral("FLVVideoMediaTypeStyle"));
    v.frameRate = settings.number(QStringLiteral("FLVRecordRate"), 1, 50);
    v.saveFolder = settings.value(QStringLiteral("FLVSaveAsDir"));
    return v;
}

bool ConfigValues::write(AuthoringSettings& s) const
{
    bool ok = true;
    auto number = [&](const char* key, int value, int lowest, int highest) {
        ok = s.setNumber(QLatin1String(key), std::clamp(value, lowest, highest)) && ok;
    };
    auto text = [&](const char* key, const QString& value) {
        ok = s.setValue(QLatin1String(key), value) && ok;
    };
    auto flag = [&](const char* key, bool on) { ok = s.setFlag(QLatin1String(key), on) && ok; };

    number("CanvasBGColor", canvasColor, 0, Palette::kCount - 1);
    flag("CanvasDefault", canvasDefault);
    number("CanvasWidth", canvasWidth, 1, 3000);
    number("CanvasHeight", canvasHeight, 1, 3000);
    text("CursorDefault", cursorStyles().contains(cursorStyle) ? cursorStyle : QStringLiteral("1"));
    flag("AutoScaleImage", thumbnails);
    flag("BGGridDisplay", gridShown);
    number("BGGridWidth", gridWidth, 1, 1024);
    number("BGGridHeight", gridHeight, 1, 1024);
    text("RecordFileType", recordFileType);
    text("LSNAudioCaptureSource", voiceSource);
    text("FLVAudioCaptureSources", audioSource);
    text("FLVAudioCaptureCompressor", audioCompressor);
    text("FLVAudioMediaTypeStyle", audioFormat);
    text("FLVVideoCaptureSources", videoSource);
    text("FLVVideoMediaTypeStyle", videoFormat);
    number("FLVRecordRate", frameRate, 1, 50);
    text("FLVSaveAsDir", saveFolder);
    return ok;
}

} // namespace lsn::authoring
