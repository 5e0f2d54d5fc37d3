// The window's side of canvas objects: the insert-picture commands, paste,
// dropped files, the layer commands of the bottom tool bar and of the
// canvas pop-up menu, the select command and the emoticon stamp.
#include "apps/authoring/ObjectsComponent.h"

#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/EmoticonBox.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"
#include "ui/EditorDialogs.h"
#include "ui/NoticePopup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>

namespace lsn::authoring {
namespace {

// The picture files of the old desktop, and those of today's (PNG, WebP,
// SVG), which are stored as the page's pictures are, whatever they came as.
const QStringList kPictureSuffixes = {
    QStringLiteral("gif"),  QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
    QStringLiteral("ico"),  QStringLiteral("emf"), QStringLiteral("wmf"),  QStringLiteral("png"),
    QStringLiteral("webp"), QStringLiteral("svg")};

// Files dropped on the canvas become pictures; the window does the rest.
class DropFilter : public QObject
{
public:
    DropFilter(ObjectsComponent& objects, QObject* parent) : QObject(parent), objects_(objects) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            QStringList paths;
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            drop->acceptProposedAction();
            objects_.dropFiles(paths);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ObjectsComponent& objects_;
};

bool clipboardOffersSomething()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && (data->hasImage() || data->hasUrls() || data->hasText());
}

} // namespace

QString ObjectsComponent::pictureFilter()
{
    return QCoreApplication::translate(
        "ObjectsComponent",
        "图像文件 (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png *.webp *.svg)");
}

QString ObjectsComponent::pagePictureFilter()
{
    return QCoreApplication::translate(
        "ObjectsComponent",
        "位图文件(*.bmp);;All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png *.webp *.svg)");
}

bool ObjectsComponent::isPictureFile(const QString& path)
{
    return kPictureSuffixes.contains(QFileInfo(path).suffix().toLower());
}

ObjectsComponent::ObjectsComponent(EditorContext context, Window window, QObject* parent)
    : QObject(parent), context_(std::move(context)), window_(std::move(window))
{}

DrawCanvas& ObjectsComponent::canvas()
{
    return context_.session->canvas();
}

void ObjectsComponent::refreshed()
{
    context_.view->refresh();
    context_.commandsChanged();
}

namespace {

const QStringList kLayerCommands = {
    QStringLiteral("actBringtoFront"), QStringLiteral("actSendtoBack"),
    QStringLiteral("actDeleteLayer"), QStringLiteral("actImageFullScreen"),
    QStringLiteral("actImageAutoSize")};

} // namespace

void ObjectsComponent::createActions()
{
    const auto& item = context_.addCommand;
    item(QStringLiteral("N50"), QCoreApplication::translate("ObjectsComponent", "插入图片"),
         [this] { insertPictureClicked(PictureMode::Compressed); });
    item(QStringLiteral("N68"),
         QCoreApplication::translate("ObjectsComponent", "插入图片(无压缩高质量)"),
         [this] { insertPictureClicked(PictureMode::Lossless); });
    item(QStringLiteral("N87"), QCoreApplication::translate("ObjectsComponent", "插入图片(透明化)"),
         [this] { insertPictureClicked(PictureMode::Transparent); });
    item(QStringLiteral("N73"),
         QCoreApplication::translate("ObjectsComponent", "插入小节图片(始终强制显示)"),
         [this] { insertPagePictureClicked(); });
    item(QStringLiteral("actBitmapPaste"),
         QCoreApplication::translate("ObjectsComponent", "图像粘贴"),
         [this] { pasteFromClipboard(QPoint(9, 35)); });
    item(QStringLiteral("actEmoticon"), QCoreApplication::translate("ObjectsComponent", "表情"),
         [this] { showEmoticonBox(); });
    item(QStringLiteral("actsbDesign"),
         QCoreApplication::translate("ObjectsComponent", "选择对象(快捷键 3)"), [this] {
             canvas().commitPendingEdits();
             canvas().restoreDrawingHandlers();
             canvas().chooseSelectTool();
             refreshed();
         });
    item(QStringLiteral("actBringtoFront"),
         QCoreApplication::translate("ObjectsComponent", "置于顶部"),
         [this] { objectCommand(&DrawCanvas::bringSelectedToFront); });
    item(QStringLiteral("actSendtoBack"),
         QCoreApplication::translate("ObjectsComponent", "置于底部"),
         [this] { objectCommand(&DrawCanvas::sendSelectedToBack); });
    item(QStringLiteral("actDeleteLayer"), QCoreApplication::translate("ObjectsComponent", "删除"),
         [this] { deleteSelectedObject(); });
    item(QStringLiteral("actImageFullScreen"),
         QCoreApplication::translate("ObjectsComponent", "填充全屏"),
         [this] { objectCommand(&DrawCanvas::fillPageWithSelected); });
    item(QStringLiteral("actImageAutoSize"),
         QCoreApplication::translate("ObjectsComponent", "自动尺寸"),
         [this] { objectCommand(&DrawCanvas::naturalSizeOfSelected); });

    // Ctrl+V pastes like the command, text into a box at (20, 20); the
    // text box takes its own Ctrl+V while it is open.
    QAction* pasteKey =
        item(QStringLiteral("actPasteKey"), QCoreApplication::translate("ObjectsComponent", "粘贴"),
             [this] { pasteFromClipboard(QPoint(20, 20)); });
    pasteKey->setShortcut(QKeySequence::Paste);
    item(QStringLiteral("actInsertMenu"),
         QCoreApplication::translate("ObjectsComponent", "插入图片菜单"), [this] {
             if (insertMenu_)
                 insertMenu_->popup(QCursor::pos());
         });

    objectMenu_ = new QMenu(context_.window);
    objectMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    for (const QString& name : kLayerCommands)
        objectMenu_->addAction(context_.command(name));
}

void ObjectsComponent::addTo(QMenuBar* menuBar)
{
    QMenu* insert = menuBar->addMenu(QCoreApplication::translate("ObjectsComponent", "插入"));
    insertMenu_ = insert;
    insert->setObjectName(QStringLiteral("MenuInsertPictures"));
    for (const char* name : {"N50", "N68", "N87", "N73"})
        insert->addAction(context_.command(QLatin1String(name)));
    insert->addSeparator();
    insert->addAction(context_.command(QStringLiteral("actBitmapPaste")));
    insert->addAction(context_.command(QStringLiteral("actEmoticon")));

    CanvasView* view = context_.view;
    view->setAcceptDrops(true);
    view->installEventFilter(new DropFilter(*this, view));
    connect(view, &CanvasView::objectMenuRequested, this, [this](QPoint at) {
        updateActions();
        objectMenu_->popup(at);
    });
    connect(view, &CanvasView::stampRequested, this, &ObjectsComponent::stampEmoticon);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &ObjectsComponent::updateActions);
}

QToolBar* ObjectsComponent::createToolBar(QWidget* parent)
{
    auto* bar = new QToolBar(QCoreApplication::translate("ObjectsComponent", "对象"), parent);
    bar->setObjectName(QStringLiteral("panelToolbarObjects"));
    bar->addAction(context_.command(QStringLiteral("actsbDesign")));
    for (const QString& name : kLayerCommands)
        bar->addAction(context_.command(name));
    return bar;
}

PictureOptions ObjectsComponent::pictureOptions()
{
    SettingsStore& store = context_.settings->store();
    PictureOptions options;
    options.limitWidth =
        store.value(QStringLiteral("ImagePrinterMode"), QStringLiteral("W")) == QLatin1String("W");
    options.limitSize = std::max(1, store.intValue(QStringLiteral("ImagePrinterSize"), 1024));
    options.compressionQuality =
        std::clamp(store.intValue(QStringLiteral("CompressionQuality"), 85), 1, 100);
    return options;
}

bool ObjectsComponent::insertPictureFile(const QString& path, PictureMode mode)
{
    canvas().setPictureOptions(pictureOptions());
    const PictureInsert inserted = canvas().insertPictureFile(path, mode);
    refreshed();
    if (!inserted) {
        context_.prompter->showMessage(
            pictureProblemText(inserted.problem, QFileInfo(path).fileName()), MessageIcon::Warning);
        return false;
    }
    return true;
}

void ObjectsComponent::insertPictureClicked(PictureMode mode)
{
    const QString path = context_.dialogs->openFile(pictureFilter());
    if (!path.isEmpty())
        insertPictureFile(path, mode);
}

void ObjectsComponent::insertPagePictureClicked()
{
    const QString path = context_.dialogs->openFile(pagePictureFilter());
    if (path.isEmpty())
        return;
    canvas().setPictureOptions(pictureOptions());
    const PictureInsert inserted = canvas().insertPagePicture(path);
    refreshed();
    if (!inserted)
        context_.prompter->showMessage(
            pictureProblemText(inserted.problem, QFileInfo(path).fileName()), MessageIcon::Warning);
}

// A picture goes through a file of its own, as a picture file would; text
// opens the text box at (9, 35) holding it.
void ObjectsComponent::pasteFromClipboard(QPoint textAt)
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    if (mime->hasImage()) {
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        QTemporaryDir temp;
        const QString path = temp.filePath(QStringLiteral("paste.bmp"));
        if (image.isNull() || !temp.isValid() || !image.save(path, "BMP")) {
            context_.prompter->showMessage(
                pictureProblemText(PictureProblem::Undecodable,
                                   QCoreApplication::translate("ObjectsComponent", "粘贴")),
                MessageIcon::Warning);
            return;
        }
        insertPictureFile(path, PictureMode::Compressed);
        return;
    }
    if (mime->hasUrls()) {
        QStringList paths;
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        dropFiles(paths);
        return;
    }
    if (mime->hasText() && !mime->text().isEmpty()) {
        DrawCanvas& c = canvas();
        window_.chooseTool(ToolCode::Text);
        c.mousePress(textAt, PointerButton::Left);
        c.mouseRelease(textAt, PointerButton::Left);
        c.setTextBoxText(mime->text().left(1024));
        refreshed();
    }
}

void ObjectsComponent::dropFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        if (isPictureFile(path))
            insertPictureFile(path, PictureMode::Compressed);
}

void ObjectsComponent::objectCommand(void (DrawCanvas::*command)())
{
    if (!canvas().selectedObject())
        return;
    (canvas().*command)();
    refreshed();
}

void ObjectsComponent::deleteSelectedObject()
{
    objectCommand(&DrawCanvas::deleteSelected);
}

void ObjectsComponent::updateActions()
{
    const auto& action = context_.command;
    QAction* select = action(QStringLiteral("actsbDesign"));
    if (!select)
        return; // not built yet
    const ObjectCommands on = canvas().objectCommands();
    select->setEnabled(on.select);
    action(QStringLiteral("actBringtoFront"))->setEnabled(on.front);
    action(QStringLiteral("actSendtoBack"))->setEnabled(on.back);
    action(QStringLiteral("actDeleteLayer"))->setEnabled(on.remove);
    action(QStringLiteral("actImageFullScreen"))->setEnabled(on.fillPage);
    action(QStringLiteral("actImageAutoSize"))->setEnabled(on.naturalSize);
    action(QStringLiteral("actBitmapPaste"))->setEnabled(clipboardOffersSomething());
}

void ObjectsComponent::showEmoticonBox()
{
    if (!emoticons_) {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
            QStringLiteral("/emoticons");
        emoticons_ = new EmoticonBox(folder, context_.window);
        connect(emoticons_, &EmoticonBox::chosen, this, &ObjectsComponent::chooseEmoticon);
    }
    emoticons_->show();
    emoticons_->raise();
}

void ObjectsComponent::chooseEmoticon(const QString& file)
{
    emoticonFile_ = file;
    window_.chooseTool(ToolCode::Emoticon);
}

void ObjectsComponent::stampEmoticon(QPoint at)
{
    QFile file(emoticonFile_);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const PictureInsert inserted = canvas().insertPictureBytes(bytes, QRect(at, QSize()));
    // The tool stays for the next click.
    canvas().tools().toolCode = ToolCode::Emoticon;
    refreshed();
    if (!inserted)
        window_.notices->showNotice(
            pictureProblemText(inserted.problem, QFileInfo(emoticonFile_).fileName()));
}

} // namespace lsn::authoring
