#pragma once

#include "apps/authoring/EditorContext.h"

#include <QObject>
#include <functional>

namespace lsn {
class SettingsStore;
}

namespace lsn::authoring {

struct ConfigValues;
struct WatermarkValues;

// The editor window's settings, as a part of it: the options window
// (actConfig "选项", actRecordOption "录制选项"), the watermark window
// (actLogoFile "课件水印") and the picture sizes (actBitmapScanSize).
class SettingsComponent : public QObject
{
    Q_OBJECT

public:
    // A settings file the editor cannot use costs the teacher the options,
    // not the lesson: one message, then defaults. Before the window is built.
    static void checkSettingsFile(SettingsStore& store, Prompter& prompter);

    // What it needs of the window besides the shared context.
    struct Window
    {
        // Options were applied: the record control and the menus follow.
        std::function<void()> optionsApplied;
    };

    SettingsComponent(EditorContext context, Window window, QObject* parent = nullptr);

    // Makes the commands, in the window's table.
    void createActions();

    void showOptions(bool recordOnly);
    void applyOptions(const ConfigValues& values);
    void showWatermark();
    void applyWatermarkValues(const WatermarkValues& values);

private:
    EditorContext context_;
    Window window_;
};

} // namespace lsn::authoring
