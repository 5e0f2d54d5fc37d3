#include "apps/authoring/widgets/PageObjectWindows.h"

#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/MediaWindow.h"
#include "apps/authoring/widgets/ObjectPanels.h"
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"
#include "core/render/PageObjects.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace lsn::authoring {

// The shape being dragged out on the canvas, before it becomes a picture.
class ShapeDrag : public QWidget
{
public:
    explicit ShapeDrag(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    ShapeStyle style;
    QPoint pressedAt; // page pixels

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        paintBasicShape(painter, style, rect());
    }
};

PageObjectWindows::PageObjectWindows(DrawCanvas& canvas, QWidget* view, Prompter& prompter,
                                     QObject* parent)
    : QObject(parent), canvas_(canvas), view_(view), prompter_(prompter), objects_(canvas),
      shape_(new ShapeDrag(view))
{
    folder = defaultObjectFolder();
    // The teacher's own files and links: nothing here is locked.
    services = ObjectServices::desktop(&prompter, [] { return false; });
    view->installEventFilter(this);
    if (auto* page = qobject_cast<PageView*>(view))
        connect(page, &PageView::scaleChanged, this, &PageObjectWindows::placeAll);
}

PageObjectWindows::~PageObjectWindows() = default;

QPoint PageObjectWindows::shownAt(QPoint page) const
{
    const auto* view = qobject_cast<const PageView*>(view_.data());
    return view ? view->fromPage(page) : page;
}

QPoint PageObjectWindows::pageAt(QPoint widget) const
{
    const auto* view = qobject_cast<const PageView*>(view_.data());
    if (!view)
        return widget;
    // Rounded, not floored: a window's corner shown zoomed out goes back
    // to where it stood.
    return QPoint(int(std::lround(widget.x() / view->scale())),
                  int(std::lround(widget.y() / view->scale())));
}

void PageObjectWindows::placeAll()
{
    for (const auto& shown : media_)
        if (MediaWindow* window = shown.data())
            for (const MediaEntry& e : objects_.media())
                if (e.id == window->id())
                    window->move(shownAt(e.position));
    for (const auto& shown : attachments_)
        if (EditorAttachmentPanel* panel = shown.data())
            for (const AttachmentEntry& e : objects_.attachments())
                if (e.id == panel->id())
                    panel->move(shownAt(e.position));
    for (const auto& shown : links_)
        if (EditorLinkPanel* panel = shown.data())
            for (const LinkEntry& e : objects_.links())
                if (e.key == panel->key())
                    panel->move(shownAt(e.position));
    if (movie_ && objects_.movie()) {
        const auto* view = qobject_cast<const PageView*>(view_.data());
        movie_->setGeometry(view ? view->rectFromPage(objects_.movie()->bounds)
                                 : objects_.movie()->bounds);
    }
    if (shape_ && shape_->isVisible()) {
        const auto* view = qobject_cast<const PageView*>(view_.data());
        shape_->setGeometry(view ? view->rectFromPage(shapePlace_) : shapePlace_);
    }
}

EditorMovieCover* PageObjectWindows::movieCover() const
{
    return movie_;
}

// Defined here because turning the pointer into a QWidget needs the full ShapeDrag type, which
// only this source file has.
QWidget* PageObjectWindows::shapePreview() const
{
    return shape_;
}

void PageObjectWindows::insertFailed(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    prompter_.showMessage(
        objects_.lastError() == ObjectInsertError::TooLarge
            ? QCoreApplication::translate("PageObjectWindows", "文件太大，不能插入：") + name
            : QCoreApplication::translate("PageObjectWindows", "无法读取文件：") + name,
        MessageIcon::Warning);
}

void PageObjectWindows::notifyChanged()
{
    if (changed)
        changed();
}

bool PageObjectWindows::insertMediaAt(const QString& file, QPoint at)
{
    if (!objects_.insertMedia(file, at)) {
        insertFailed(file);
        return false;
    }
    // A successful insert leaves the new entry last in the list, which is where its window data is
    // taken from.
    showMedia(objects_.media().back());
    return true;
}

int PageObjectWindows::insertMediaFiles(const QStringList& files)
{
    int inserted = 0;
    // The position follows the index in the file list, not the number inserted: if the second of
    // three files fails, the third still goes to position 2.
    for (int i = 0; i < files.size(); ++i)
        inserted += insertMediaAt(files[i], WindowObjects::batchPosition(i)) ? 1 : 0;
    return inserted;
}

int PageObjectWindows::insertAttachments(const QStringList& files)
{
    int inserted = 0;
    for (int i = 0; i < files.size(); ++i) {
        if (!objects_.insertAttachment(files[i], WindowObjects::batchPosition(i))) {
            insertFailed(files[i]);
            continue;
        }
        showAttachment(objects_.attachments().back());
        ++inserted;
    }
    return inserted;
}

// Refused without a message while a movie is showing; a movie entry that is hidden does not block
// a new one.
bool PageObjectWindows::insertMovie(const QString& file)
{
    if (movieShown())
        return false;
    // The canvas must hold a page here, as it is dereferenced to work out the movie's file name
    // together with the page index and folder.
    PageObjectFiles names(*canvas_.page(), pageIndex_, folder);
    if (!objects_.insertMovie(file, names.flashPath())) {
        insertFailed(file);
        return false;
    }
    showMovie();
    // A new cover can be dragged and sized at once; the next press on the view ends that in
    // eventFilter.
    if (movie_)
        movie_->setResizing(true);
    return true;
}

bool PageObjectWindows::movieShown() const
{
    return objects_.movie() && objects_.movie()->visible;
}

// Links and the movie cover stay up. Entries whose window has already gone are null, and deleting
// null does nothing.
void PageObjectWindows::clearMedia()
{
    objects_.clearMedia();
    for (auto& window : media_)
        delete window.data();
    for (auto& panel : attachments_)
        delete panel.data();
    media_.clear();
    attachments_.clear();
}

void PageObjectWindows::storeObjectLists(TStreamZLibListV3& page) const
{
    objects_.storeObjectLists(page);
}

void PageObjectWindows::restore(TStreamZLibListV3& page, int pageIndex)
{
    // Remembered beyond this call because insertMovie later needs it for the movie's file name.
    pageIndex_ = pageIndex;
    objects_.restore(page, pageIndex, folder);
    showAll();
}

void PageObjectWindows::reset()
{
    objects_.reset();
    showAll();
}

// Rebuilds from nothing instead of comparing old and new. All old windows go before any new one is
// made, and marks on them lapse because marked_ holds QPointers that turn null.
void PageObjectWindows::showAll()
{
    for (auto& window : media_)
        delete window.data();
    for (auto& panel : attachments_)
        delete panel.data();
    for (auto& panel : links_)
        delete panel.data();
    delete movie_.data();
    media_.clear();
    attachments_.clear();
    links_.clear();
    for (const MediaEntry& entry : objects_.media())
        showMedia(entry);
    for (const AttachmentEntry& entry : objects_.attachments())
        showAttachment(entry);
    for (const LinkEntry& entry : objects_.links())
        showLink(entry);
    if (movieShown())
        showMovie();
}

void PageObjectWindows::showMedia(const MediaEntry& entry)
{
    const QColor page = canvas_.page()
                            ? QColor::fromRgb(Palette::pageRgb(canvas_.page()->Entry.colorIndex()))
                            : QColor(Qt::white);
    auto* window = new MediaWindow(entry.id, entry.path, entry.name, page, view_);
    window->move(shownAt(entry.position));
    window->setCounts(entry.playCount, entry.pauseCount);
    const quint16 id = entry.id;
    QPointer<MediaWindow> guard(window);
    window->recording = [this] { return !canvas_.isStopped(); };
    window->insertCue = [this, id, guard](quint8 action) {
        MediaWindow* shown = guard.data();
        if (shown == nullptr ||
            !objects_.cueMedia(id, action, quint32(std::max<qint64>(shown->lengthMs(), 0))))
            return false;
        for (const MediaEntry& e : objects_.media())
            if (e.id == id)
                shown->setCounts(e.playCount, e.pauseCount);
        notifyChanged();
        return true;
    };
    window->deleteRequested = [this, id, guard] {
        objects_.removeMedia(id);
        if (guard)
            guard->deleteLater();
    };
    window->moved = [this, id, guard](QPoint shown) {
        const QPoint at = pageAt(shown);
        QPoint from = at;
        for (const MediaEntry& e : objects_.media())
            if (e.id == id)
                from = e.position;
        objects_.moveMedia(id, at);
        objectDragged(guard, from, at);
    };
    window->installEventFilter(this);
    window->show();
    media_.push_back(window);
}

void PageObjectWindows::showAttachment(const AttachmentEntry& entry)
{
    auto* panel = new EditorAttachmentPanel(entry, services, view_);
    const quint16 id = entry.id;
    QPointer<EditorAttachmentPanel> guard(panel);
    panel->deleteRequested = [this, id, guard] {
        objects_.removeAttachment(id);
        if (guard)
            guard->deleteLater();
    };
    panel->moved = [this, id, guard](QPoint shown) {
        const QPoint at = pageAt(shown);
        QPoint from = at;
        for (const AttachmentEntry& e : objects_.attachments())
            if (e.id == id)
                from = e.position;
        objects_.moveAttachment(id, at);
        objectDragged(guard, from, at);
    };
    panel->move(shownAt(entry.position));
    panel->installEventFilter(this);
    panel->show();
    attachments_.push_back(panel);
}

void PageObjectWindows::showLink(const LinkEntry& entry)
{
    auto* panel = new EditorLinkPanel(entry, services, view_);
    const int key = entry.key;
    QPointer<EditorLinkPanel> guard(panel);
    panel->openPage = [this](int index) {
        if (openPage)
            openPage(index);
    };
    panel->closeRequested = [this, key, guard] {
        objects_.removeLink(key);
        if (guard)
            guard->deleteLater();
    };
    panel->move(shownAt(entry.position));
    panel->show();
    links_.push_back(panel);
}

void PageObjectWindows::showMovie()
{
    delete movie_.data();
    auto* cover = new EditorMovieCover(*objects_.movie(), services, view_);
    cover->deleteRequested = [this] {
        objects_.hideMovie();
        if (movie_)
            movie_->deleteLater();
    };
    cover->boundsChanged = [this](QRect bounds) {
        const auto* view = qobject_cast<const PageView*>(view_.data());
        objects_.setMovieBounds(view ? view->rectToPage(bounds) : bounds);
    };
    cover->playModeChanged = [this](qint32 mode) { objects_.setMoviePlayMode(mode); };
    movie_ = cover;
    placeAll();
    cover->show();
}

void PageObjectWindows::toggleMark(QWidget* object)
{
    if (object == nullptr)
        return;
    // Decided before the erase below, which removes the object from the list and would make
    // isMarked answer false. The same erase drops windows that no longer exist.
    const bool marking = !isMarked(object);
    std::erase_if(marked_, [object](const QPointer<QWidget>& w) { return !w || w == object; });
    // The red square is a named direct child of the object, so it is found again and reused when
    // the mark is toggled, and it goes when the object goes.
    auto* mark =
        object->findChild<QWidget*>(QStringLiteral("alignmentMark"), Qt::FindDirectChildrenOnly);
    if (marking) {
        marked_.push_back(object);
        if (mark == nullptr) {
            mark = new QWidget(object);
            mark->setObjectName(QStringLiteral("alignmentMark"));
            // Presses on the square must fall through to the object, or they could not take the
            // mark off.
            mark->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The palette's red is painted only when the widget fills its own background.
            mark->setAutoFillBackground(true);
            QPalette red = mark->palette();
            red.setColor(QPalette::Window, Qt::red);
            mark->setPalette(red);
            mark->setGeometry(0, 0, 6, 6);
        }
        mark->show();
        mark->raise();
    } else if (mark != nullptr) {
        mark->hide();
    }
}

bool PageObjectWindows::isMarked(const QWidget* object) const
{
    return std::any_of(marked_.begin(), marked_.end(),
                       [object](const QPointer<QWidget>& w) { return w && w == object; });
}

void PageObjectWindows::clearMarks()
{
    // Works on a copy because toggleMark erases from marked_ and would invalidate the loop over
    // it.
    const auto marked = marked_;
    for (const QPointer<QWidget>& object : marked)
        if (object && isMarked(object))
            toggleMark(object);
    marked_.clear();
}

void PageObjectWindows::placeObject(QWidget* object, QPoint at)
{
    object->move(shownAt(at));
    if (auto* media = qobject_cast<MediaWindow*>(object))
        objects_.moveMedia(media->id(), at);
    else if (auto* attachment = qobject_cast<EditorAttachmentPanel*>(object))
        objects_.moveAttachment(attachment->id(), at);
}

void PageObjectWindows::objectDragged(QWidget* object, QPoint from, QPoint to)
{
    if (object == nullptr)
        return;
    if (!isMarked(object)) {
        clearMarks();
        return;
    }
    const QPoint offset = to - from;
    for (const QPointer<QWidget>& other : marked_)
        if (other && other != object)
            placeObject(other, pageAt(other->pos()) + offset);
}

QMenu* PageObjectWindows::pageLinkMenu(QPoint at)
{
    auto* menu = new QMenu(view_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList names = pageNames ? pageNames() : QStringList();
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i];
        menu->addAction(QCoreApplication::translate("PageObjectWindows", "跳转 -> ") + name, this,
                        [this, at, i, name] {
                            objects_.insertLink(2, name, at.y(), at.x(), QString::number(i));
                            showLink(objects_.links().back());
                            if (chooseTool)
                                chooseTool(ToolCode::DefaultMouse);
                        });
    }
    return menu;
}

void PageObjectWindows::linkClick(QPoint at, quint8 subKind)
{
    if (subKind == 2) {
        QMenu* menu = pageLinkMenu(at);
        menu->popup(view_ ? view_->mapToGlobal(shownAt(at)) : at);
        return;
    }
    const auto link = askWebLink ? askWebLink() : std::nullopt;
    if (!link || link->first.isEmpty())
        return;
    objects_.insertLink(1, link->second, at.y(), at.x(), link->first);
    showLink(objects_.links().back());
    if (chooseTool)
        chooseTool(ToolCode::DefaultMouse);
}

bool PageObjectWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_) {
        // A press with the alignment tool marks a media window or attachment.
        auto* object = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::MouseButtonPress || object == nullptr ||
            canvas_.tools().toolCode != ToolCode::AlignSelect ||
            static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        toggleMark(object);
        return true;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    if (EditorMovieCover* movie = movie_.data(); type == QEvent::MouseButtonPress && movie)
        movie->setResizing(false);
    // Panning the page is the view's, whatever the tool.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (auto* canvasView = qobject_cast<CanvasView*>(view_.data());
        (canvasView && canvasView->isPanning()) ||
        (mouse->button() == Qt::MiddleButton || (mouse->buttons() & Qt::MiddleButton)))
        return false;
    const ToolState& tools = canvas_.tools();
    if (tools.toolCode == ToolCode::BasicShape)
        return shapeGesture(event);
    if (tools.toolCode == ToolCode::Link && type == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton)
            linkClick(pointOnPage(mouse->position()), tools.subKind);
        return true;
    }
    return false;
}

bool PageObjectWindows::shapeGesture(QEvent* event)
{
    ShapeDrag* shape = shape_.data();
    if (shape == nullptr)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = pointOnPage(mouse->position());
    const auto* view = qobject_cast<const PageView*>(view_.data());
    auto show = [this, shape, view](const QRect& place) {
        shapePlace_ = place;
        shape->setGeometry(view ? view->rectFromPage(place) : place);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return true;
        shape->style = shapeStyle_;
        shape->style.brushStyle = canvas_.tools().brushStyle;
        shape->pressedAt = at;
        show(QRect(at, QSize(0, 0)));
        shape->show();
        shape->raise();
        return true;
    case QEvent::MouseMove:
        if (shape->isVisible()) {
            const QPoint from = shape->pressedAt;
            show(QRect(QPoint(std::min(from.x(), at.x()), std::min(from.y(), at.y())),
                       QSize(std::abs(at.x() - from.x()), std::abs(at.y() - from.y()))));
            shape->update();
        }
        return true;
    case QEvent::MouseButtonRelease: {
        if (!shape->isVisible() || mouse->button() != Qt::LeftButton)
            return true;
        const QRect place = shapePlace_;
        shape->hide();
        if (place.width() < 1 || place.height() < 1)
            return true;
        const QImage picture = basicShapePicture(shape->style, place.size());
        if (chooseTool)
            chooseTool(ToolCode::Select);
        insertShapePicture(canvas_, picture, place);
        notifyChanged();
        return true;
    }
    default:
        return false;
    }
}

QPoint PageObjectWindows::pointOnPage(QPointF widget) const
{
    const auto* view = qobject_cast<const PageView*>(view_.data());
    return view ? view->toPage(widget) : widget.toPoint();
}

} // namespace lsn::authoring
