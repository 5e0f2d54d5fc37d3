// The window's side of canvas objects: the insert-picture commands, paste,
// dropped files, the layer commands of the bottom tool bar and of the
// canvas pop-up menu, the select command and the emoticon stamp.
#include "ui/EditorDialogs.h"
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/EmoticonBox.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"
#include "ui/NoticePopup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>

namespace lsn::authoring {
namespace {

// Lower case and without the dot, as isPictureFile compares them. The patterns in pictureFilter
// and pagePictureFilter name the same seven suffixes and have to be changed along with this list.
const QStringList kPictureSuffixes = {
    QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
    QStringLiteral("ico"), QStringLiteral("emf"), QStringLiteral("wmf")};

// Files dropped on the canvas become pictures; the window does the rest.
class DropFilter : public QObject
{
public:
    // The parent owns the filter; the window is held by reference and must outlive it.
    // createObjects passes the canvas view as parent.
    DropFilter(TmainForm& window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    // Takes over drags that carry URLs and each drop. Other events, including drags without URLs,
    // go on to the view's normal handling.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Qt's drag-enter and drag-move events both derive from QDropEvent, so one cast serves
            // both. A drag has to be accepted here, or Qt sends no drop afterwards.
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            QStringList paths;
            // Web addresses are left out. If nothing local remains, dropFiles gets an empty list
            // and does nothing.
            for (const QUrl& url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            drop->acceptProposedAction();
            window_.dropFiles(paths);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TmainForm& window_;
};

// Looks at the kinds of data on offer and not at their content, so it can be true for a clipboard
// from which pasteFromClipboard then inserts nothing, such as a copied text file.
bool clipboardOffersSomething()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && (data->hasImage() || data->hasUrls() || data->hasText());
}

} // namespace

QString TmainForm::pictureFilter()
{
    return QStringLiteral("图像文件 (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf)");
}

QString TmainForm::pagePictureFilter()
{
    // Two filters separated by ";;". The bitmap filter stands first, which makes it the one a Qt
    // file dialog starts with.
    return QStringLiteral("位图文件(*.bmp);;All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf)");
}

// Goes by the part after the last dot, in any case: "photo.JPG" gives "jpg" and passes,
// "notes.txt" does not, and a name without a suffix gives an empty string, which is not in the
// list. Whether the content can be read shows only on insertion.
bool TmainForm::isPictureFile(const QString& path)
{
    return kPictureSuffixes.contains(QFileInfo(path).suffix().toLower());
}

// Makes the actions first, then the menus and the tool bar that look them up by name, and last the
// connections to the canvas view and the clipboard.
void TmainForm::createObjects()
{
    auto item = [this](const QString& name, const QString& text, std::function<void()> slot) {
        return makeAction(name, text, std::move(slot));
    };
    item(QStringLiteral("N50"), QStringLiteral("插入图片"),
         [this] { insertPictureClicked(PictureMode::Compressed); });
    item(QStringLiteral("N68"), QStringLiteral("插入图片(无压缩高质量)"),
         [this] { insertPictureClicked(PictureMode::Lossless); });
    item(QStringLiteral("N87"), QStringLiteral("插入图片(透明化)"),
         [this] { insertPictureClicked(PictureMode::Transparent); });
    item(QStringLiteral("N73"), QStringLiteral("插入小节图片(始终强制显示)"),
         [this] { insertPagePictureClicked(); });
    item(QStringLiteral("actBitmapPaste"), QStringLiteral("图像粘贴"),
         [this] { pasteFromClipboard(); });
    item(QStringLiteral("actEmoticon"), QStringLiteral("表情"), [this] { showEmoticonBox(); });
    // Open edits are committed first, while the tool that made them is still in force; then the
    // normal handlers come back and the select tool is chosen. The refresh shows the result of all
    // three.
    item(QStringLiteral("actsbDesign"), QStringLiteral("选择对象(快捷键 3)"), [this] {
        canvas().commitPendingEdits();
        canvas().restoreDrawingHandlers();
        canvas().chooseSelectTool();
        view_->refresh();
        updateActions();
    });
    // The layer commands differ only in the DrawCanvas method they pass; objectCommand supplies
    // the selection check and the refresh.
    item(QStringLiteral("actBringtoFront"), QStringLiteral("置于顶部"),
         [this] { objectCommand(&DrawCanvas::bringSelectedToFront); });
    item(QStringLiteral("actSendtoBack"), QStringLiteral("置于底部"),
         [this] { objectCommand(&DrawCanvas::sendSelectedToBack); });
    item(QStringLiteral("actDeleteLayer"), QStringLiteral("删除"),
         [this] { deleteSelectedObject(); });
    item(QStringLiteral("actImageFullScreen"), QStringLiteral("填充全屏"),
         [this] { objectCommand(&DrawCanvas::fillPageWithSelected); });
    item(QStringLiteral("actImageAutoSize"), QStringLiteral("自动尺寸"),
         [this] { objectCommand(&DrawCanvas::naturalSizeOfSelected); });

    // One list feeds both the pop-up menu and the bottom tool bar, so the two hold the same
    // actions in the same order.
    const QStringList layerCommands = {
        QStringLiteral("actBringtoFront"), QStringLiteral("actSendtoBack"),
        QStringLiteral("actDeleteLayer"), QStringLiteral("actImageFullScreen"),
        QStringLiteral("actImageAutoSize")};

    // Ctrl+V pastes like the command, text into a box at (20, 20); the
    // text box takes its own Ctrl+V while it is open.
    QAction* pasteKey = item(QStringLiteral("actPasteKey"), QStringLiteral("粘贴"),
                             [this] { pasteFromClipboard(QPoint(20, 20)); });
    // The shortcut sits on an action of its own because the paste command calls pasteFromClipboard
    // without a position. updateObjectActions does not disable this one; with an empty clipboard
    // it simply has no effect.
    pasteKey->setShortcut(QKeySequence::Paste);

    QMenu* insert = menuBar()->addMenu(QStringLiteral("插入"));
    // Kept as a member so that actInsertMenu can open the same menu at the mouse pointer.
    insertMenu_ = insert;
    item(QStringLiteral("actInsertMenu"), QStringLiteral("插入图片菜单"),
         [this] { insertMenu_->popup(QCursor::pos()); });
    insert->setObjectName(QStringLiteral("MenuInsertPictures"));
    for (const char* name : {"N50", "N68", "N87", "N73"})
        insert->addAction(action(QLatin1String(name)));
    insert->addSeparator();
    insert->addAction(action(QStringLiteral("actBitmapPaste")));
    insert->addAction(action(QStringLiteral("actEmoticon")));

    objectMenu_ = new QMenu(this);
    objectMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    for (const QString& name : layerCommands)
        objectMenu_->addAction(action(name));

    auto* bar = new QToolBar(QStringLiteral("对象"), this);
    bar->setObjectName(QStringLiteral("panelToolbarObjects"));
    bar->addAction(action(QStringLiteral("actsbDesign")));
    for (const QString& name : layerCommands)
        bar->addAction(action(name));
    addToolBar(Qt::BottomToolBarArea, bar);

    // Without this Qt delivers no drag events to the view, and the filter installed next would
    // have nothing to handle.
    view_->setAcceptDrops(true);
    view_->installEventFilter(new DropFilter(*this, view_));
    // The states are brought up to date just before the menu opens, so they fit the object
    // selected at that moment. The point goes straight to popup, which expects screen coordinates.
    connect(view_, &CanvasView::objectMenuRequested, this, [this](QPoint at) {
        updateObjectActions();
        objectMenu_->popup(at);
    });
    connect(view_, &CanvasView::stampRequested, this, &TmainForm::stampEmoticon);
    // Another program can change the clipboard at any moment, so the paste command follows this
    // signal as well as the window's own updates.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &TmainForm::updateObjectActions);
}

// Reads the settings afresh for each insertion, so a changed setting applies from the next picture
// on.
PictureOptions TmainForm::pictureOptions()
{
    SettingsStore& store = settings_.store();
    PictureOptions options;
    // A missing setting counts as "W". Any other stored value turns the width limit off.
    options.limitWidth =
        store.value(QStringLiteral("ImagePrinterMode"), QStringLiteral("W")) == QLatin1String("W");
    // Bad stored numbers are pulled into range: a size of 0 or -5 becomes 1, and a quality of 0
    // becomes 1 and 150 becomes 100. Missing ones give 1024 and 85.
    options.limitSize = std::max(1, store.intValue(QStringLiteral("ImagePrinterSize"), 1024));
    options.compressionQuality =
        std::clamp(store.intValue(QStringLiteral("CompressionQuality"), 85), 1, 100);
    return options;
}

// The common path of the picture commands, pasted images and dropped files. Returns false after
// telling the user about a failure, so callers need no message of their own.
bool TmainForm::insertPictureFile(const QString& path, PictureMode mode)
{
    // The options go to the canvas before the insertion that is to use them.
    canvas().setPictureOptions(pictureOptions());
    const PictureInsert inserted = canvas().insertPictureFile(path, mode);
    // View and actions are updated on failure too, before the message appears, so the window
    // behind it is current.
    view_->refresh();
    updateActions();
    if (!inserted) {
        prompter_->showMessage(pictureProblemText(inserted.problem, QFileInfo(path).fileName()),
                               MessageIcon::Warning);
        return false;
    }
    return true;
}

void TmainForm::insertPictureClicked(PictureMode mode)
{
    const QString path = dialogs_->openFile(pictureFilter());
    if (!path.isEmpty())
        insertPictureFile(path, mode);
}

// Follows the same steps as insertPictureFile but inserts through insertPagePicture, which takes
// no picture mode.
void TmainForm::insertPagePictureClicked()
{
    const QString path = dialogs_->openFile(pagePictureFilter());
    if (path.isEmpty())
        return;
    canvas().setPictureOptions(pictureOptions());
    const PictureInsert inserted = canvas().insertPagePicture(path);
    view_->refresh();
    updateActions();
    if (!inserted)
        prompter_->showMessage(pictureProblemText(inserted.problem, QFileInfo(path).fileName()),
                               MessageIcon::Warning);
}

// A picture goes through a file of its own, as a picture file would; text
// opens the text box at (9, 35) holding it.
void TmainForm::pasteFromClipboard(QPoint textAt)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    // The order decides for a clipboard that offers several kinds: an image wins over files, and
    // files win over text. A picture copied together with its description is pasted as a picture.
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        // The directory and its file are removed when this block is left, so insertPictureFile has
        // to be finished with the file when it returns.
        QTemporaryDir temp;
        const QString path = temp.filePath(QStringLiteral("paste.bmp"));
        // Tested from left to right, so saving is tried only with a real image and an existing
        // directory. All three failures give the same message.
        if (image.isNull() || !temp.isValid() || !image.save(path, "BMP")) {
            prompter_->showMessage(
                pictureProblemText(PictureProblem::Undecodable, QStringLiteral("粘贴")),
                MessageIcon::Warning);
            return;
        }
        insertPictureFile(path, PictureMode::Compressed);
        return;
    }
    // Copied files are treated like dropped ones. The return stands even if none of them is a
    // picture, so their paths are not pasted as text.
    if (data->hasUrls()) {
        QStringList paths;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
        dropFiles(paths);
        return;
    }
    if (data->hasText() && !data->text().isEmpty()) {
        DrawCanvas& c = canvas();
        chooseTool(ToolCode::Text);
        // A press and a release at the same point act as a click with the text tool, which opens
        // the box. The tool has to be chosen before the click, and the text can be set only after
        // it.
        c.mousePress(textAt, PointerButton::Left);
        c.mouseRelease(textAt, PointerButton::Left);
        // Longer text is cut: of 3000 characters the first 1024 are kept.
        c.setTextBoxText(data->text().left(1024));
        view_->refresh();
        updateActions();
    }
}

// Files are inserted one after another in the given order. Those without a picture suffix are
// skipped silently; a picture that fails shows its message and the loop goes on with the next.
void TmainForm::dropFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        if (isPictureFile(path))
            insertPictureFile(path, PictureMode::Compressed);
}

// Takes a pointer to a DrawCanvas method without arguments and calls it on the current canvas.
// With nothing selected it returns before the call, so a command reached in that state changes
// nothing.
void TmainForm::objectCommand(void (DrawCanvas::*command)())
{
    if (!canvas().selectedObject())
        return;
    (canvas().*command)();
    view_->refresh();
    updateActions();
}

void TmainForm::deleteSelectedObject()
{
    objectCommand(&DrawCanvas::deleteSelected);
}

void TmainForm::updateObjectActions()
{
    // createObjects makes these actions in one go, so finding this one is taken as the sign that
    // the rest are there.
    QAction* select = action(QStringLiteral("actsbDesign"));
    if (!select)
        return; // not built yet
    // The canvas decides in a single answer what is possible with the present selection; the lines
    // below just pass it on to the actions.
    const ObjectCommands on = canvas().objectCommands();
    select->setEnabled(on.select);
    action(QStringLiteral("actBringtoFront"))->setEnabled(on.front);
    action(QStringLiteral("actSendtoBack"))->setEnabled(on.back);
    action(QStringLiteral("actDeleteLayer"))->setEnabled(on.remove);
    action(QStringLiteral("actImageFullScreen"))->setEnabled(on.fillPage);
    action(QStringLiteral("actImageAutoSize"))->setEnabled(on.naturalSize);
    action(QStringLiteral("actBitmapPaste"))->setEnabled(clipboardOffersSomething());
}

// The box is made on first use and kept. Its folder lies in the user's local application data, so
// each user has separate emoticons.
void TmainForm::showEmoticonBox()
{
    if (!emoticons_) {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
            QStringLiteral("/emoticons");
        emoticons_ = new EmoticonBox(folder, this);
        connect(emoticons_, &EmoticonBox::chosen, this, &TmainForm::chooseEmoticon);
    }
    emoticons_->show();
    emoticons_->raise();
}

// Picking an emoticon only remembers its path and chooses the tool. The file is read later, in
// stampEmoticon, at each click on the canvas.
void TmainForm::chooseEmoticon(const QString& file)
{
    emoticonFile_ = file;
    chooseTool(ToolCode::Emoticon);
}

void TmainForm::stampEmoticon(QPoint at)
{
    QFile file(emoticonFile_);
    // A file that cannot be opened gives empty bytes, which still go to the canvas, so a failure
    // has just one place to be reported below.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // A default QSize is invalid, so the rectangle carries the clicked position and no size.
    const PictureInsert inserted = canvas().insertPictureBytes(bytes, QRect(at, QSize()));
    // The tool stays for the next click.
    canvas().tools().toolCode = ToolCode::Emoticon;
    view_->refresh();
    updateActions();
    // A notice in place of the message box that insertPictureFile uses. It names the file without
    // its folder.
    if (!inserted)
        notices_->showNotice(
            pictureProblemText(inserted.problem, QFileInfo(emoticonFile_).fileName()));
}

} // namespace lsn::authoring
