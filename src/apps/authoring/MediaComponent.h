#pragma once

#include "apps/authoring/EditorContext.h"
#include "core/record/CanvasTools.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace lsn {
class AudioCapture;
class BusyIndicator;
class TStreamZLibListV3;
} // namespace lsn

namespace lsn::authoring {

class PageObjectWindows;
class TShapeBoxExForm;
class TVoiceRecForm;

// Objects over the page, as a part of the editor window: the basic-shape
// tool and its shape box, media, attachments, links, the movie and the
// voice recorder, with their commands and the windows kept over the page.
class MediaComponent : public QObject
{
    Q_OBJECT

public:
    // What it needs of the window besides the shared context.
    struct Window
    {
        std::function<void(ToolCode code, quint8 subKind)> chooseTool;
        std::function<std::vector<std::shared_ptr<TStreamZLibListV3>>()> pages;
        // Makes the recorder's capture; null: Qt Multimedia's.
        std::function<std::unique_ptr<AudioCapture>(Prompter&)> makeCapture;
        std::function<int()> pageColorIndex; // of a new page
        BusyIndicator* busy = nullptr;
        // Commands that only a page open for drawing takes.
        std::vector<QAction*>* drawingActions = nullptr;
    };

    MediaComponent(EditorContext context, Window window, QObject* parent = nullptr);
    ~MediaComponent() override;

    // Makes the page object windows and the commands, in the window's table
    // and the menu bar, the shapes tool bar and the bottom tool bar.
    void create();
    void updateActions();

    PageObjectWindows* objectWindows() const { return objectWindows_; }
    TShapeBoxExForm* showShapeBox();
    TVoiceRecForm* showVoiceRecorder();
    void insertMediaClicked();
    void insertAttachmentClicked(const QString& filter);
    void insertMovieClicked();

private:
    EditorContext context_;
    Window window_;
    PageObjectWindows* objectWindows_ = nullptr;
    TShapeBoxExForm* shapeBox_ = nullptr;
    TVoiceRecForm* voiceRecorder_ = nullptr;
    std::unique_ptr<AudioCapture> recorderCapture_;
};

} // namespace lsn::authoring
