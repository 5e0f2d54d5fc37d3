// Student notes in the window: the notes component wired to the page and
// the menus, and artwork mode, a work opened as a lesson of one section.
#include "apps/player/Play2Form.h"
#include "apps/player/components/NotesComponent.h"
#include "apps/player/notes/NewArtworkDialog.h"
#include "apps/player/notes/NoteCanvas.h"
#include "apps/player/notes/PlayerNotes.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/notes/Artwork.h"
#include "ui/PageView.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>

namespace lsn::player {

void TPlay2Form::createNotes(QMenu* file)
{
    notes_ = new NotesComponent(*this, *view_, this);
    notes_->notes().setStopToken(closing_.get_token());
    QMenu* tools = nullptr;
    for (QAction* menu : menuBar()->actions())
        if (menu->menu() && menu->text() == QCoreApplication::translate("TPlay2Form", "工具"))
            tools = menu->menu();
    notes_->addTo(file, actSnapshot_, tools);
    connect(notes_, &NotesComponent::drawn, this, &TPlay2Form::pageChanged);
    connect(notes_, &NotesComponent::pageSetUp, this, &TPlay2Form::traceNotesGeometry);
    connect(notes_, &NotesComponent::artworkChosen, this,
            [this](const ArtworkHeader& header) { startArtwork(header, QImage(), true); });
    connect(this, &TPlay2Form::toolKeyPressed, notes_, &NotesComponent::toolKey);
}

PlayerNotes& TPlay2Form::notes()
{
    return notes_->notes();
}

const TOnlineNotesV2* TPlay2Form::sectionNotes(int index)
{
    const TOnlineNotesV2* entry = notes().list().entry(index);
    return entry && (!entry->notes.isEmpty() || !entry->answers.isEmpty()) ? entry : nullptr;
}

NoteToolBar& TPlay2Form::noteTools()
{
    return notes_->toolBar();
}

NoteCanvas& TPlay2Form::noteCanvas()
{
    return notes_->canvas();
}

void TPlay2Form::saveNotes()
{
    notes_->saveNotes();
}

void TPlay2Form::openNotes(const QString& path)
{
    notes_->openNotes(path);
}

void TPlay2Form::newArtwork()
{
    notes_->newArtwork(scroll_->viewport()->size());
}

void TPlay2Form::saveArtwork()
{
    notes_->saveArtwork();
}

void TPlay2Form::paste()
{
    notes_->paste();
}

bool TPlay2Form::noteTextActive() const
{
    return notes_ && notes_->textActive();
}

void TPlay2Form::updateNoteTools()
{
    if (notes_)
        notes_->updateTools();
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
        if (!menu->menu() || menu->text() != QCoreApplication::translate("TPlay2Form", "文件"))
            continue;
        const QPoint title = menuBar()->mapToGlobal(menuBar()->actionGeometry(menu).center());
        line += QStringLiteral(" menu %1,%2").arg(title.x()).arg(title.y());
        menu->menu()->ensurePolished();
        menu->menu()->adjustSize();
        for (QAction* item : {actOpen_, notes_->saveAction()}) {
            const QPoint at = menu->menu()->actionGeometry(item).center();
            line += QStringLiteral(" %1 +%2,+%3").arg(item->objectName()).arg(at.x()).arg(at.y());
        }
    }
    trace(line);
}

void TPlay2Form::openArtwork(const QString& path)
{
    const ArtworkLoadResult work = loadArtworkFile(path);
    trace(QStringLiteral("artwork %1: %2")
              .arg(QFileInfo(path).fileName(), work.ok ? work.header.name : work.error));
    if (!work.ok) {
        prompter_->showMessage(QCoreApplication::translate("TPlay2Form", "书法绘画文件打开失败(") +
                                   work.error + QStringLiteral(")。"),
                               MessageIcon::Warning);
        return;
    }
    startArtwork(work.header, work.picture, false);
}

// A work is a page of one section ("答疑") that the note tools write to. A
// new work shows that section; an opened work adds none that the window
// lists or counts (no section entry, nothing to play or export as
// sections), only the page its strokes go to.
void TPlay2Form::startArtwork(const ArtworkHeader& header, const QImage& picture, bool listSection)
{
    notes_->canvas().commit();
    closeLessonPause();
    clearCourseware();
    notes_->notes().setArtwork(header, picture);
    titlePanel_->setText(QCoreApplication::translate("TPlay2Form", " 名称：") + header.name);
    mode_ = PlayMode::Courseware; // sections are selected in courseware mode only
    session_->open(artworkCourseware(header), FormatVersion::kObjectFiles);
    if (listSection)
        fillSections();
    openedAt_ = QDateTime::currentDateTime();
    showSection(0);
    mode_ = PlayMode::ArtworkOrEditor;
    updateActions();
    notes_->artworkShown();
    scroll_->setFocus();
}

} // namespace lsn::player
