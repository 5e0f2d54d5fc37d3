#pragma once

#include <QString>

namespace lsn::authoring {

class AuthoringSettings;

// What the options window "选项" edits, read from the settings when it
// opens and written back whole on "确定".
struct ConfigValues
{
    // "画布属性"
    int canvasColor = 39;                      // CanvasBGColor, palette index
    bool canvasDefault = true;                 // CanvasDefault "1": new pages are 900 x 600
    int canvasWidth = 900;                     // CanvasWidth, 1..3000
    int canvasHeight = 660;                    // CanvasHeight, 1..3000 (660 shown when absent)
    QString cursorStyle = QStringLiteral("1"); // CursorDefault: "1", "3", "4", "5"
    bool thumbnails = true;                    // AutoScaleImage

    // "显示网格"
    bool gridShown = false; // BGGridDisplay
    int gridWidth = 50;     // BGGridWidth, 1..1024
    int gridHeight = 50;    // BGGridHeight, 1..1024

    // "录制选项"
    QString recordFileType = QStringLiteral("LSN"); // "LSN" or "FLV"
    // LSNAudioCaptureSource: the sound server's id of the microphone a page
    // records from; empty: the system's default input.
    QString voiceSource;
    QString audioSource; // FLVAudioCaptureSources
    QString audioCompressor = QStringLiteral("MPEG Layer-3");
    QString audioFormat; // FLVAudioMediaTypeStyle
    QString videoSource; // FLVVideoCaptureSources
    QString videoFormat; // FLVVideoMediaTypeStyle
    int frameRate = 10;  // FLVRecordRate, 1..50
    QString saveFolder;  // FLVSaveAsDir

    static ConfigValues read(const AuthoringSettings& settings);
    // Every value, each to its key; false when one could not be stored.
    bool write(AuthoringSettings& settings) const;

    friend bool operator==(const ConfigValues&, const ConfigValues&) = default;
};

} // namespace lsn::authoring
