// The pictures of the sections in the section list, drawn in the background
// once the lesson plays and kept between runs, and the chooser that stands
// in for the "小节" menu's items when a lesson has many sections.
#include "apps/player/Play2Form.h"
#include "apps/player/SectionPreviews.h"
#include "apps/player/widgets/SectionChooser.h"
#include "os/UserFolders.h"
#include "ui/SectionListWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <utility>

namespace lsn::player {

void TPlay2Form::createPreviews()
{
    previews_ = new SectionPreviews(this);
    previews_->setPreviewSize(SectionListWidget::kPreviewSize);
    connect(previews_, &SectionPreviews::previewReady, this,
            [this](int index, const QImage& preview) {
                sections_->setSectionPreview(index, preview);
                if (chooser_)
                    chooser_->setPreview(index, preview);
            });
    // Drawing waits until the lesson is under way: opening stays as quick
    // as before, and the first section has the machine to itself.
    connect(session_.get(), &PlaybackSession::started, previews_, &SectionPreviews::start);
}

void TPlay2Form::openPreviews()
{
    const QString file = std::exchange(previewFile_, QString());
    bool onDisk = std::exchange(previewOnDisk_, false);
    // A lesson in the runtime folder is a self-playing lesson's passing
    // copy under a fresh name: its pictures would never be found again.
    const QString runtime = runtimeDirectory();
    if (!runtime.isEmpty() &&
        QFileInfo(file).absolutePath() == QFileInfo(runtime).absoluteFilePath())
        onDisk = false;
    if (sectionCount() == 0 || fileVersion() < FormatVersion::kObjectFiles)
        return;
    previews_->open(file, onDisk, sectionCount(), fileVersion(),
                    [session = session_.get()](int index) {
                        return std::shared_ptr<const TStreamZLibListV3>(session->section(index));
                    });
}

void TPlay2Form::closePreviews()
{
    previews_->cancel();
    if (chooser_)
        chooser_->close();
    delete std::exchange(actChooseSection_, nullptr);
}

// A short lesson lists its sections in the menu; a long one would cover the
// screen, so it gets the chooser instead.
void TPlay2Form::addSectionMenuItems()
{
    if (sectionCount() > kSectionMenuLimit) {
        actChooseSection_ = sectionsMenu_->addAction(QStringLiteral("选择小节..."));
        actChooseSection_->setObjectName(QStringLiteral("actChooseSection"));
        connect(actChooseSection_, &QAction::triggered, this, &TPlay2Form::openSectionChooser);
        return;
    }
    for (int i = 0; i < sectionCount(); ++i) {
        QAction* item = sectionsMenu_->addAction(session_->section(i)->Entry.title());
        item->setCheckable(true);
        sectionItems_->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { selectSection(i); });
    }
}

SectionChooser* TPlay2Form::sectionChooser() const
{
    return chooser_;
}

void TPlay2Form::openSectionChooser()
{
    if (chooser_) {
        chooser_->raise();
        chooser_->activateWindow();
        return;
    }
    std::vector<SectionChooser::Section> sections;
    for (int i = 0; i < sectionCount(); ++i)
        sections.push_back({session_->section(i)->Entry.title(), sections_->sectionPreview(i)});
    chooser_ = new SectionChooser(sections, currentSection(), this);
    chooser_->setAttribute(Qt::WA_DeleteOnClose);
    // Queued: selecting waits for the playback thread while pumping events,
    // which may delete the chooser (deleted on close) under its own click.
    connect(chooser_, &SectionChooser::sectionChosen, this, &TPlay2Form::selectSection,
            Qt::QueuedConnection);
    chooser_->open();
}

} // namespace lsn::player
