// Student notes in the window: the note tool bar, the canvas over the page,
// "保存笔记" and notes files opened over a courseware.
#include "apps/player/FileFilter.h"
#include "apps/player/Play2Form.h"
#include "apps/player/notes/ClipboardPaste.h"
#include "apps/player/notes/NewArtworkDialog.h"
#include "apps/player/notes/NoteCanvas.h"
#include "apps/player/notes/NoteToolBar.h"
#include "apps/player/notes/PaletteColorBox.h"
#include "apps/player/notes/PastedPicture.h"
#include "apps/player/notes/PlayerNotes.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/raster/PictureLoader.h"
#include "core/raster/PointerPictures.h"
#include "ui/PageView.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStringList>
#include <QTimer>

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

void TPlay2Form::createNotes(QMenu* file)
{
    notes_ = new PlayerNotes(*session_, this);
    // Note records skipped because they could not be drawn show in the trace,
    // like the lesson's own.
    if (env_.trace)
        notes_->player().setDiagnostics(
            [this](const Diagnostic& fault) { trace(fault.toString()); });
    noteCanvas_ = new NoteCanvas(view_, *notes_, this);
    noteBar_ = new NoteToolBar(notes_->tools(), settings_, this);
    addToolBar(Qt::TopToolBarArea, noteBar_);
    noteBar_->setExpanded(settings_.drawToolsShown());

    connect(session_.get(), &PlaybackSession::pageSetUp, notes_, [this](int index) {
        notes_->pageSetUp(index);
        noteCanvas_->refresh();
        updateNoteTools();
        traceNotesGeometry();
    });
    connect(notes_, &PlayerNotes::drawn, this, &TPlay2Form::pageChanged);
    connect(noteCanvas_, &NoteCanvas::drawn, this, [this] {
        // A region lifted or dropped leaves the pointer tool.
        view_->setCursor(noteCursor(notes_->tools()));
        pageChanged();
    });
    // Choosing a tool first commits what is pending.
    connect(noteBar_, &NoteToolBar::toolChosen, this, [this](NoteTool) {
        noteCanvas_->commit();
        view_->setCursor(noteCursor(notes_->tools()));
    });
    connect(noteBar_, &NoteToolBar::clearRequested, this, [this] {
        noteCanvas_->commit();
        notes_->tools().clearPage();
        noteCanvas_->refresh();
        view_->setCursor(Qt::ArrowCursor);
        pageChanged();
    });
    connect(noteBar_, &NoteToolBar::colorBoxRequested, this, [this] {
        PaletteColorBox::open(notes_->tools().colorIndex(), this,
                              [this](int index) { noteBar_->chooseColor(index); });
    });
    connect(this, &TPlay2Form::toolKeyPressed, noteBar_, &NoteToolBar::toolKey);

    actPaste_ = makeAction(QStringLiteral("actsbPaste"), QStringLiteral("图像文字粘贴"),
                           [this] { paste(); });
    noteBar_->addSeparator();
    noteBar_->addAction(actPaste_);
    // The window hands Ctrl+V over only while no text is being typed.
    connect(this, &TPlay2Form::toolKeyPressed, this, [this](QKeyCombination key) {
        if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_V))
            paste();
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TPlay2Form::updatePasteAction);

    actSaveNotes_ = makeAction(QStringLiteral("actSaveNotes"), QStringLiteral("保存笔记"),
                               [this] { saveNotes(); });
    file->insertAction(actSnapshot_, actSaveNotes_);
    file->insertSeparator(actSnapshot_);
    for (QAction* menu : menuBar()->actions())
        if (menu->menu() && menu->text() == QStringLiteral("工具"))
            menu->menu()->addActions({noteBar_->toggleAction(), actPaste_});
}

// Where the page and the file menu's items are on the screen, for scripts
// that drive the window from outside (the smoke test's pointer and clicks).
void TPlay2Form::traceNotesGeometry()
{
    if (!env_.trace)
        return;
    const QPoint page = view_->mapToGlobal(QPoint(0, 0));
    QString line = QStringLiteral("notes page at %1,%2 size %3x%4")
                       .arg(page.x())
                       .arg(page.y())
                       .arg(view_->width())
                       .arg(view_->height());
    for (QAction* menu : menuBar()->actions()) {
        if (!menu->menu() || menu->text() != QStringLiteral("文件"))
            continue;
        const QPoint title = menuBar()->mapToGlobal(menuBar()->actionGeometry(menu).center());
        line += QStringLiteral(" menu %1,%2").arg(title.x()).arg(title.y());
        menu->menu()->ensurePolished();
        menu->menu()->adjustSize();
        for (QAction* item : {actOpen_, actSaveNotes_}) {
            const QPoint at = menu->menu()->actionGeometry(item).center();
            line += QStringLiteral(" %1 +%2,+%3").arg(item->objectName()).arg(at.x()).arg(at.y());
        }
    }
    trace(line);
}

bool TPlay2Form::noteTextActive() const
{
    return notes_ && (notes_->tools().tool() == NoteTool::Text || noteCanvas_->textBox());
}

void TPlay2Form::updateNoteTools()
{
    if (!noteBar_)
        return;
    // A page of one pixel is the empty canvas before anything opened.
    const bool page = sectionCount() > 0 && session_->surface().size().width() > 1;
    noteBar_->setToolsEnabled(
        page && (mode_ == PlayMode::Courseware || mode_ == PlayMode::ArtworkOrEditor));
    // One menu item: "保存笔记" over a courseware, "保存原创" over a work.
    const bool artwork = mode_ == PlayMode::ArtworkOrEditor && notes_->artwork();
    actSaveNotes_->setText(artwork ? QStringLiteral("保存原创") : QStringLiteral("保存笔记"));
    actSaveNotes_->setEnabled(artwork || sectionCount() > 0 || mode_ == PlayMode::Courseware);
    updatePasteAction();
}

// A page of one pixel is nothing opened; the clipboard must hold a picture,
// copied files or text.
void TPlay2Form::updatePasteAction()
{
    if (!actPaste_)
        return;
    actPaste_->setEnabled(session_->surface().size().width() > 1 &&
                          canPaste(QGuiApplication::clipboard()->mimeData()));
}

void TPlay2Form::paste()
{
    updatePasteAction();
    if (!actPaste_->isEnabled())
        return;
    const PasteContent content = pasteContent(QGuiApplication::clipboard()->mimeData());
    const qint64 maxPixels = session_->surface().layerPixelCap();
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
        trace(QStringLiteral("pasted a picture"));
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
            trace(QStringLiteral("pasted %1").arg(QFileInfo(path).fileName()));
        }
        break;
    }
    case PasteContent::Kind::Text:
        noteCanvas_->commit();
        if (!noteBar_->choose(QStringLiteral("actsbText")))
            return; // no note tools over this page
        view_->setCursor(noteCursor(notes_->tools()));
        noteCanvas_->pasteText(content.text);
        break;
    case PasteContent::Kind::None:
        break;
    }
}

void TPlay2Form::pastePicture(const QImage& picture, QPoint at)
{
    auto* layer = new PastedPicture(picture, at, view_);
    layer->setFocus(Qt::OtherFocusReason);
    noteCanvas_->refresh(); // the previews stay above
}

void TPlay2Form::clearPastedPictures()
{
    qDeleteAll(view_->findChildren<PastedPicture*>(Qt::FindDirectChildrenOnly));
}

void TPlay2Form::saveNotes()
{
    if (mode_ == PlayMode::ArtworkOrEditor && notes_->artwork()) {
        saveArtwork();
        return;
    }
    noteCanvas_->commit();
    const QString proposed =
        QStringLiteral("笔记文件") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) +
        QStringLiteral(".lsnn");
    QString path = files_->saveFile(QStringLiteral("保存笔记"), proposed,
                                    qtFileFilters(QStringLiteral("Lumo笔记文件(*.lsnn)|*.lsnn")));
    if (path.trimmed().isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".lsnn");
    trace(QStringLiteral("notes saved to %1").arg(QFileInfo(path).fileName()));
    // The student must know when notes were not kept.
    if (const QString problem = notes_->save(path); !problem.isEmpty())
        prompter_->showMessage(QStringLiteral("笔记保存失败(") + problem + QStringLiteral(")。"),
                               MessageIcon::Warning);
}

void TPlay2Form::openNotes(const QString& path)
{
    noteCanvas_->commit();
    const NotesLoadResult result = notes_->load(path);
    trace(QStringLiteral("notes %1: %2 entries%3")
              .arg(QFileInfo(path).fileName())
              .arg(result.entries)
              .arg(result.ok ? QString() : QStringLiteral(", refused: ") + result.error));
    if (!result.ok) {
        prompter_->showMessage(QStringLiteral("笔记文件打开失败(") + result.error +
                                   QStringLiteral(")。"),
                               MessageIcon::Warning);
        return;
    }
    if (sectionCount() > 0 && result.entries > sectionCount())
        showNotice(QStringLiteral("笔记文件有%1节笔记，课件只有%2节。")
                       .arg(result.entries)
                       .arg(sectionCount()));
    noteCanvas_->refresh();
    pageChanged();
}

} // namespace lsn::player

namespace lsn::player {

void TPlay2Form::newArtwork()
{
    auto* dialog =
        new NewArtworkDialog(settings_.store(), *prompter_, scroll_->viewport()->size(), this);
    dialog->setWindowTitle(applicationTitle() + QStringLiteral("(新建文件)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The work starts once the dialog is gone: starting it lets posted
    // events through, the dialog's own deletion among them.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        QTimer::singleShot(0, this,
                           [this, header = dialog->header()] { startArtwork(header, QImage()); });
    });
    dialog->open();
}

void TPlay2Form::openArtwork(const QString& path)
{
    const ArtworkLoadResult work = loadArtworkFile(path);
    trace(QStringLiteral("artwork %1: %2")
              .arg(QFileInfo(path).fileName(), work.ok ? work.header.name : work.error));
    if (!work.ok) {
        prompter_->showMessage(QStringLiteral("书法绘画文件打开失败(") + work.error +
                                   QStringLiteral(")。"),
                               MessageIcon::Warning);
        return;
    }
    startArtwork(work.header, work.picture);
}

// A work is a page of one section ("答疑") that the note tools write to.
void TPlay2Form::startArtwork(const ArtworkHeader& header, const QImage& picture)
{
    noteCanvas_->commit();
    closeLessonPause();
    clearCourseware();
    notes_->setArtwork(header, picture);
    titlePanel_->setText(QStringLiteral(" 名称：") + header.name);
    mode_ = PlayMode::Courseware; // sections are selected in courseware mode only
    session_->open(artworkCourseware(header), FormatVersion::kObjectFiles);
    fillSections();
    openedAt_ = QDateTime::currentDateTime();
    selectSection(0);
    mode_ = PlayMode::ArtworkOrEditor;
    updateActions();
    noteBar_->choose(QStringLiteral("actsbPencil"));
    scroll_->setFocus();
}

void TPlay2Form::saveArtwork()
{
    noteCanvas_->commit();
    if (!notes_->artwork())
        return;
    QString path =
        files_->saveFile(QStringLiteral("保存原创"), QString(),
                         qtFileFilters(QStringLiteral("Lumo书法绘画文件(*.lsnf)|*.lsnf")));
    if (path.trimmed().isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".lsnf");
    ArtworkHeader header = *notes_->artwork();
    const QImage page = session_->composite();
    header.width = page.width();
    header.height = page.height();
    trace(QStringLiteral("artwork saved to %1").arg(QFileInfo(path).fileName()));
    if (const QString problem = saveArtworkFile(path, header, page); !problem.isEmpty())
        prompter_->showMessage(QStringLiteral("原创作品保存失败(") + problem +
                                   QStringLiteral(")。"),
                               MessageIcon::Warning);
}

} // namespace lsn::player
