#include "apps/player/components/NotesComponent.h"

#include "apps/player/FileChooser.h"
#include "apps/player/FileFilter.h"
#include "apps/player/PlayerSettings.h"
#include "apps/player/components/PlayerHost.h"
#include "apps/player/notes/ClipboardPaste.h"
#include "apps/player/notes/NewArtworkDialog.h"
#include "apps/player/notes/NoteCanvas.h"
#include "apps/player/notes/NoteHistory.h"
#include "apps/player/notes/NoteToolBar.h"
#include "apps/player/notes/PaletteColorBox.h"
#include "apps/player/notes/PastedPicture.h"
#include "apps/player/notes/PlayerNotes.h"
#include "core/playback/PlaybackSession.h"
#include "core/prompt/Prompter.h"
#include "core/raster/PictureLoader.h"
#include "core/raster/PointerPictures.h"
#include "ui/PageView.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUndoStack>

namespace lsn::player {

namespace {

// A pointer picture of the replay as a cursor: its key colour clear, its
// hot spot at the top-left corner where the picture's tip is.
QCursor pictureCursor(PointerPicture picture)
{
    QImage image = pointerPicture(picture).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return Qt::CrossCursor;
    const QRgb key = image.pixel(0, 30);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key)
                image.setPixel(x, y, 0);
    return QCursor(QPixmap::fromImage(image), 0, 0);
}

// The pen cursor for the pencil and pen, the brush for the brushes, the
// eraser for both erasers.
QCursor noteCursor(const NoteTools& tools)
{
    switch (tools.tool()) {
    case NoteTool::Pointer:
        return Qt::ArrowCursor;
    case NoteTool::Text:
        return Qt::IBeamCursor;
    case NoteTool::Eraser:
        return pictureCursor(PointerPicture::Eraser);
    case NoteTool::Pen:
        return pictureCursor(tools.pressureDivisor() == kBrushMediumDivisor ||
                                     tools.pressureDivisor() == kBrushSmallDivisor
                                 ? PointerPicture::PenBrush
                                 : PointerPicture::Pen);
    default:
        return Qt::CrossCursor;
    }
}

} // namespace

NotesComponent::NotesComponent(PlayerHost& host, PageView& view, QObject* parent)
    : QObject(parent), host_(host), view_(view)
{
    QMainWindow& window = host_.mainWindow();
    PlaybackSession& session = host_.session();
    notes_ = new PlayerNotes(session, this);
    // Note records skipped because they could not be drawn show in the trace,
    // like the lesson's own.
    if (host_.tracing())
        notes_->player().setDiagnostics(
            [this](const Diagnostic& fault) { host_.trace(fault.toString()); });
    noteCanvas_ = new NoteCanvas(&view_, *notes_, this);
    noteBar_ = new NoteToolBar(notes_->tools(), host_.settings(), &window);
    history_ = new NoteHistory(*notes_, this);
    connect(&history_->stack(), &QUndoStack::canUndoChanged, this,
            &NotesComponent::updateUndoActions);
    connect(&history_->stack(), &QUndoStack::canRedoChanged, this,
            &NotesComponent::updateUndoActions);
    connect(notes_, &PlayerNotes::listReplaced, history_, &NoteHistory::forget);

    connect(&session, &PlaybackSession::pageSetUp, notes_, [this](int index) {
        notes_->pageSetUp(index);
        history_->check();
        noteCanvas_->refresh();
        updateTools();
        emit pageSetUp();
    });
    connect(notes_, &PlayerNotes::drawn, this, &NotesComponent::drawn);
    // Notes still being laid past the page's start: the page shows busy.
    connect(notes_, &PlayerNotes::replayingChanged, this, [this](bool replaying) {
        if (replaying)
            view_.setCursor(Qt::BusyCursor);
        else
            useToolCursor();
        noteCanvas_->refresh();
    });
    connect(noteCanvas_, &NoteCanvas::drawn, this, [this] {
        // A gesture is one step, taken when it ends.
        if (!notes_->tools().dragging())
            history_->check();
        // A region lifted or dropped leaves the pointer tool.
        useToolCursor();
        emit drawn();
        emit toolChanged();
    });
    // Choosing a tool first commits what is pending.
    connect(noteBar_, &NoteToolBar::toolChosen, this, [this](NoteTool) {
        noteCanvas_->commit();
        useToolCursor();
        emit toolChanged();
    });
    connect(noteBar_, &NoteToolBar::clearRequested, this, [this] {
        // The page is cleared over the whole of its notes.
        notes_->finishReplay();
        noteCanvas_->commit();
        notes_->tools().clearPage();
        history_->check();
        noteCanvas_->refresh();
        view_.setCursor(Qt::ArrowCursor);
        emit drawn();
    });
    connect(noteBar_, &NoteToolBar::colorBoxRequested, this, [this] {
        PaletteColorBox::open(notes_->tools().colorIndex(), &host_.mainWindow(),
                              [this](int index) { noteBar_->chooseColor(index); });
    });
}

void NotesComponent::addTo(QMenu* file, QAction* before, QMenu* tools)
{
    QMainWindow& window = host_.mainWindow();
    window.addToolBar(Qt::TopToolBarArea, noteBar_);
    noteBar_->setExpanded(host_.settings().drawToolsShown());

    actPaste_ = makePlayerAction(this, QStringLiteral("actsbPaste"),
                                 QCoreApplication::translate("NotesComponent", "图像文字粘贴"),
                                 [this] { paste(); });
    noteBar_->addSeparator();
    noteBar_->addAction(actPaste_);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &NotesComponent::updatePasteAction);

    actSaveNotes_ = makePlayerAction(this, QStringLiteral("actSaveNotes"),
                                     QCoreApplication::translate("NotesComponent", "保存笔记"),
                                     [this] { saveNotes(); });
    file->insertAction(before, actSaveNotes_);
    file->insertSeparator(before);
    tools->addActions({noteBar_->toggleAction(), actPaste_});

    actUndo_ =
        makePlayerAction(this, QStringLiteral("actNotesUndo"),
                         QCoreApplication::translate("NotesComponent", "撤销"), [this] { undo(); });
    actUndo_->setShortcut(QKeySequence::Undo);
    actRedo_ =
        makePlayerAction(this, QStringLiteral("actNotesRedo"),
                         QCoreApplication::translate("NotesComponent", "重做"), [this] { redo(); });
    actRedo_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The window's own actions: the shortcuts work wherever the focus is.
    window.addAction(actUndo_);
    window.addAction(actRedo_);
    tools->addSeparator();
    tools->addActions({actUndo_, actRedo_});
    updateUndoActions();
}

void NotesComponent::undo()
{
    // Nothing is taken back from under a stroke still being drawn.
    if (!toolsOn_ || notes_->tools().dragging())
        return;
    // A text box or a lifted region still open is the newest step.
    noteCanvas_->commit();
    history_->undo();
    noteCanvas_->refresh();
}

void NotesComponent::redo()
{
    if (!toolsOn_ || notes_->tools().dragging())
        return;
    noteCanvas_->commit();
    history_->redo();
    noteCanvas_->refresh();
}

void NotesComponent::updateUndoActions()
{
    if (!actUndo_)
        return;
    actUndo_->setEnabled(toolsOn_ && history_->canUndo());
    actRedo_->setEnabled(toolsOn_ && history_->canRedo());
}

void NotesComponent::toolKey(QKeyCombination key)
{
    noteBar_->toolKey(key);
    // The window hands Ctrl+V over only while no text is being typed.
    if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_V))
        paste();
}

bool NotesComponent::textActive() const
{
    return notes_->tools().tool() == NoteTool::Text || noteCanvas_->textBox();
}

bool NotesComponent::drawing() const
{
    return notes_->tools().tool() != NoteTool::Pointer;
}

void NotesComponent::useToolCursor()
{
    view_.setCursor(noteCursor(notes_->tools()));
}

void NotesComponent::updateTools()
{
    if (!actSaveNotes_)
        return;
    const PlayMode mode = host_.playMode();
    const int sections = host_.sectionCount();
    // A page of one pixel is the empty canvas before anything opened.
    const bool page = sections > 0 && host_.session().surface().size().width() > 1;
    toolsOn_ = page && (mode == PlayMode::Courseware || mode == PlayMode::ArtworkOrEditor);
    noteBar_->setToolsEnabled(toolsOn_);
    updateUndoActions();
    // One menu item: "保存笔记" over a courseware, "保存原创" over a work.
    const bool artwork = mode == PlayMode::ArtworkOrEditor && notes_->artwork();
    actSaveNotes_->setText(artwork ? QCoreApplication::translate("NotesComponent", "保存原创")
                                   : QCoreApplication::translate("NotesComponent", "保存笔记"));
    actSaveNotes_->setEnabled(artwork || sections > 0 || mode == PlayMode::Courseware);
    updatePasteAction();
}

// A page of one pixel is nothing opened; the clipboard must hold a picture,
// copied files or text.
void NotesComponent::updatePasteAction()
{
    if (!actPaste_)
        return;
    actPaste_->setEnabled(host_.session().surface().size().width() > 1 &&
                          canPaste(QGuiApplication::clipboard()->mimeData()));
}

void NotesComponent::paste()
{
    notes_->finishReplay();
    updatePasteAction();
    if (!actPaste_->isEnabled())
        return;
    const PasteContent content = pasteContent(QGuiApplication::clipboard()->mimeData());
    const qint64 maxPixels = host_.session().surface().layerPixelCap();
    switch (content.kind) {
    case PasteContent::Kind::Picture: {
        // The clipboard's picture is already in memory; a huge one is still
        // kept no larger than a layer may be.
        const QSize fitted = fittedPictureSize(content.picture.size(), maxPixels);
        pastePicture(
            fitted == content.picture.size()
                ? content.picture
                : content.picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
            QPoint(20, 20));
        host_.trace(QStringLiteral("pasted a picture"));
        break;
    }
    case PasteContent::Kind::Files: {
        QPoint at(20, 20);
        for (const QString& path : content.files) {
            const QImage picture = loadPictureFile(path, maxPixels);
            if (picture.isNull())
                continue;
            pastePicture(picture, at);
            at += QPoint(20, 20);
            host_.trace(QStringLiteral("pasted %1").arg(QFileInfo(path).fileName()));
        }
        break;
    }
    case PasteContent::Kind::Text:
        noteCanvas_->commit();
        if (!noteBar_->choose(QStringLiteral("actsbText")))
            return; // no note tools over this page
        useToolCursor();
        noteCanvas_->pasteText(content.text);
        break;
    case PasteContent::Kind::None:
        break;
    }
}

void NotesComponent::pastePicture(const QImage& picture, QPoint at)
{
    auto* layer = new PastedPicture(picture, at, &view_);
    layer->setFocus(Qt::OtherFocusReason);
    noteCanvas_->refresh(); // the previews stay above
}

void NotesComponent::clearPastedPictures()
{
    qDeleteAll(view_.findChildren<PastedPicture*>(Qt::FindDirectChildrenOnly));
}

void NotesComponent::saveNotes()
{
    if (host_.playMode() == PlayMode::ArtworkOrEditor && notes_->artwork()) {
        saveArtwork();
        return;
    }
    noteCanvas_->commit();
    history_->check();
    const QString proposed =
        QStringLiteral("笔记文件") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) +
        QStringLiteral(".lsnn");
    QString path =
        host_.files().saveFile(QCoreApplication::translate("NotesComponent", "保存笔记"), proposed,
                               qtFileFilters(QCoreApplication::translate(
                                   "NotesComponent", "Lumo笔记文件(*.lsnn)|*.lsnn")));
    if (path.trimmed().isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".lsnn");
    host_.trace(QStringLiteral("notes saved to %1").arg(QFileInfo(path).fileName()));
    // The student must know when notes were not kept.
    if (const QString problem = notes_->save(path); !problem.isEmpty())
        host_.prompter().showMessage(
            QCoreApplication::translate("NotesComponent", "笔记保存失败(") + problem +
                QStringLiteral(")。"),
            MessageIcon::Warning);
}

void NotesComponent::openNotes(const QString& path)
{
    noteCanvas_->commit();
    const NotesLoadResult result = notes_->load(path);
    host_.trace(QStringLiteral("notes %1: %2 entries%3")
                    .arg(QFileInfo(path).fileName())
                    .arg(result.entries)
                    .arg(result.ok ? QString() : QStringLiteral(", refused: ") + result.error));
    if (!result.ok) {
        host_.prompter().showMessage(
            QCoreApplication::translate("NotesComponent", "笔记文件打开失败(") + result.error +
                QStringLiteral(")。"),
            MessageIcon::Warning);
        return;
    }
    const int sections = host_.sectionCount();
    if (sections > 0 && result.entries > sections)
        host_.showNotice(
            QCoreApplication::translate("NotesComponent", "笔记文件有%1节笔记，课件只有%2节。")
                .arg(result.entries)
                .arg(sections));
    noteCanvas_->refresh();
    emit drawn();
}

bool NotesComponent::openWebNotes(const QByteArray& compressed)
{
    noteCanvas_->commit();
    const NotesLoadResult result = notes_->loadBytes(compressed);
    host_.trace(QStringLiteral("web notes: %1 entries%2")
                    .arg(result.entries)
                    .arg(result.ok ? QString() : QStringLiteral(", refused: ") + result.error));
    if (!result.ok)
        return false;
    noteCanvas_->refresh();
    emit drawn();
    return true;
}

void NotesComponent::newArtwork(QSize room)
{
    QMainWindow& window = host_.mainWindow();
    auto* dialog = new NewArtworkDialog(host_.settings().store(), host_.prompter(), room, &window);
    dialog->setWindowTitle(window.windowTitle() +
                           QCoreApplication::translate("NotesComponent", "(新建文件)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The work starts once the dialog is gone: starting it lets posted
    // events through, the dialog's own deletion among them.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        QTimer::singleShot(0, this,
                           [this, header = dialog->header()] { emit artworkChosen(header); });
    });
    dialog->open();
}

void NotesComponent::artworkShown()
{
    noteBar_->choose(QStringLiteral("actsbPencil"));
}

void NotesComponent::saveArtwork()
{
    noteCanvas_->commit();
    if (!notes_->artwork())
        return;
    QString path =
        host_.files().saveFile(QCoreApplication::translate("NotesComponent", "保存原创"), QString(),
                               qtFileFilters(QCoreApplication::translate(
                                   "NotesComponent", "Lumo书法绘画文件(*.lsnf)|*.lsnf")));
    if (path.trimmed().isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".lsnf");
    ArtworkHeader header = *notes_->artwork();
    const QImage page = host_.session().composite();
    header.width = page.width();
    header.height = page.height();
    host_.trace(QStringLiteral("artwork saved to %1").arg(QFileInfo(path).fileName()));
    if (const QString problem = saveArtworkFile(path, header, page); !problem.isEmpty())
        host_.prompter().showMessage(
            QCoreApplication::translate("NotesComponent", "原创作品保存失败(") + problem +
                QStringLiteral(")。"),
            MessageIcon::Warning);
}

} // namespace lsn::player
