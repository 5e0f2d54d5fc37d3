#pragma once

#include "apps/authoring/EditorContext.h"

#include <QObject>
#include <QRect>
#include <functional>
#include <memory>

class QKeyEvent;
class QMenu;
class QScrollArea;

namespace lsn::authoring {

class LessonDocument;
class PageCommands;
class PageSink;
class SlideControlBar;
class SlideShowControl;

// Slide-show pages and document import, as a part of the editor window:
// the slide show on the canvas and its control bar, the page sink new
// pages go to, and the commands actPowerPointView and actInportDoc.
class SlidesComponent : public QObject
{
    Q_OBJECT

public:
    // What it needs of the window besides the shared context.
    struct Window
    {
        QScrollArea* scroll = nullptr; // the drawing area
        // Made after the component, so asked for when needed.
        std::function<LessonDocument&()> document;
        std::function<PageCommands&()> pageCommands;
        std::function<void()> newDocument;     // one empty page
        std::function<void()> pageSizeChanged; // the status panel follows
    };

    SlidesComponent(EditorContext context, Window window, QObject* parent = nullptr);
    ~SlidesComponent() override;

    // Makes the commands, in the window's table.
    void createActions();
    // Its items at the end of the file menu.
    void addTo(QMenu* fileMenu);

    SlideShowControl& slideShow() { return *slides_; }
    SlideControlBar* slideBar() const { return slideBar_; }
    bool newSlidePage(QString path);
    void importDocument();
    PageSink& pageSink() { return *pageSink_; }
    void setPageSink(PageSink* sink);
    QRect visiblePageArea() const;
    // The slide show's keys while it runs; true when taken.
    bool handleKey(QKeyEvent* event);

private:
    void stepped();

    EditorContext context_;
    Window window_;
    std::unique_ptr<SlideShowControl> slides_;
    SlideControlBar* slideBar_ = nullptr;
    std::unique_ptr<PageSink> ownPageSink_;
    PageSink* pageSink_ = nullptr;
};

} // namespace lsn::authoring
