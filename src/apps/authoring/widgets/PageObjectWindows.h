#pragma once

#include "core/raster/BasicShapes.h"
#include "core/record/CanvasTools.h"
#include "core/record/WindowObjects.h"
#include "ui/objects/ObjectServices.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

namespace lsn {
class DrawCanvas;
class Prompter;
class TStreamZLibListV3;
} // namespace lsn

namespace lsn::authoring {

class EditorAttachmentPanel;
class EditorLinkPanel;
class EditorMovieCover;
class MediaWindow;
class ShapeDrag;

// The window objects of the page being recorded, as windows over the
// canvas view: it keeps the page's WindowObjects model, makes a window for
// each entry, and turns the windows' commands into model calls. It also
// takes the canvas's gestures of the basic-shape tool and the link tool.
class PageObjectWindows : public QObject
{
    Q_OBJECT

public:
    // `canvas` and `view` (where the windows go) must outlive this object.
    PageObjectWindows(DrawCanvas& canvas, QWidget* view, Prompter& prompter,
                      QObject* parent = nullptr);
    ~PageObjectWindows() override;

    WindowObjects& objects() { return objects_; }

    // Objects from files; each failure is told and skipped. The number inserted.
    int insertMediaFiles(const QStringList& files);
    bool insertMediaAt(const QString& file, QPoint at);
    int insertAttachments(const QStringList& files);
    bool insertMovie(const QString& file);
    void clearMedia();
    bool movieShown() const;

    // The page's object lists, before it is stored; the objects of a page
    // just loaded (at `pageIndex` of the lesson).
    void storeObjectLists(TStreamZLibListV3& page) const;
    void restore(TStreamZLibListV3& page, int pageIndex);
    // A new, empty page: every window goes.
    void reset();

    // The shape the basic-shape tool draws.
    void setShapeStyle(const ShapeStyle& style) { shapeStyle_ = style; }
    const ShapeStyle& shapeStyle() const { return shapeStyle_; }

    // The link tool's click at `at` with the sub-kind (1 web, 2 page).
    void linkClick(QPoint at, quint8 subKind);
    // "跳转 -> " + the name of each page; choosing one makes a page link at `at`.
    QMenu* pageLinkMenu(QPoint at);

    const std::vector<QPointer<MediaWindow>>& mediaWindows() const { return media_; }
    const std::vector<QPointer<EditorAttachmentPanel>>& attachmentPanels() const
    {
        return attachments_;
    }
    const std::vector<QPointer<EditorLinkPanel>>& linkPanels() const { return links_; }
    EditorMovieCover* movieCover() const;

    // Alignment marks: with the alignment tool a press on a media window or
    // an attachment marks it (or takes its mark off). Dragging a marked one
    // drags every other marked one by the same offset; dragging an unmarked
    // one clears the marks.
    void toggleMark(QWidget* object);
    bool isMarked(const QWidget* object) const;
    void clearMarks();
    QWidget* shapePreview() const;

    // What the window provides. Tests replace the dialogs and the desktop.
    ObjectServices services;
    std::function<QStringList()> pageNames;   // the lesson's pages, in order
    std::function<void(int)> openPage;        // a page link was double-clicked
    std::function<void(ToolCode)> chooseTool; // select after a shape, default after a link
    std::function<std::optional<std::pair<QString, QString>>()> askWebLink; // URL, caption
    std::function<void()> changed; // the page changed (refresh the view)
    QString folder;                // where object files are written

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMedia(const MediaEntry& entry);
    void showAttachment(const AttachmentEntry& entry);
    void showLink(const LinkEntry& entry);
    void showMovie();
    void showAll();
    void insertFailed(const QString& file);
    void notifyChanged();
    bool shapeGesture(QEvent* event);
    void objectDragged(QWidget* object, QPoint from, QPoint to);
    void placeObject(QWidget* object, QPoint at);
    // The windows stand where their page positions are shown at the view's
    // zoom (their own size stays: they are controls, not drawing), and a
    // window dragged to a widget point goes to the page point under it.
    QPoint shownAt(QPoint page) const;
    QPoint pageAt(QPoint widget) const;
    QPoint pointOnPage(QPointF widget) const; // the page pixel under a widget point
    void placeAll();

    DrawCanvas& canvas_;
    QPointer<QWidget> view_;
    Prompter& prompter_;
    WindowObjects objects_;
    ShapeStyle shapeStyle_;
    std::vector<QPointer<MediaWindow>> media_;
    std::vector<QPointer<EditorAttachmentPanel>> attachments_;
    std::vector<QPointer<EditorLinkPanel>> links_;
    QPointer<EditorMovieCover> movie_;
    QPointer<ShapeDrag> shape_;
    QRect shapePlace_; // the shape being dragged out, in page pixels
    std::vector<QPointer<QWidget>> marked_;
    int pageIndex_ = 0;
};

} // namespace lsn::authoring
