#include "apps/player/components/PreviewsComponent.h"

#include "apps/player/SectionPreviews.h"
#include "apps/player/components/PlayerHost.h"
#include "apps/player/widgets/SectionChooser.h"
#include "core/format/CoursewareLayout.h"
#include "core/format/StreamZLibListV3.h"
#include "core/playback/PlaybackSession.h"
#include "os/UserFolders.h"
#include "ui/SectionListWidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <utility>

namespace lsn::player {

PreviewsComponent::PreviewsComponent(PlayerHost& host, SectionListWidget& list, QObject* parent)
    : QObject(parent), host_(host), list_(list)
{
    previews_ = new SectionPreviews(this);
    previews_->setPreviewSize(SectionListWidget::kPreviewSize);
    connect(previews_, &SectionPreviews::previewReady, this,
            [this](int index, const QImage& preview) {
                list_.setSectionPreview(index, preview);
                if (chooser_)
                    chooser_->setPreview(index, preview);
            });
    // Drawing waits until the lesson is under way: opening stays as quick
    // as before, and the first section has the machine to itself.
    connect(&host_.session(), &PlaybackSession::started, previews_, &SectionPreviews::start);
}

void PreviewsComponent::lessonOpening(const QString& file, bool onDisk)
{
    previewFile_ = file;
    previewOnDisk_ = onDisk;
}

void PreviewsComponent::open()
{
    const QString file = std::exchange(previewFile_, QString());
    bool onDisk = std::exchange(previewOnDisk_, false);
    // A lesson in the runtime folder is a self-playing lesson's passing
    // copy under a fresh name: its pictures would never be found again.
    const QString runtime = runtimeDirectory();
    if (!runtime.isEmpty() &&
        QFileInfo(file).absolutePath() == QFileInfo(runtime).absoluteFilePath())
        onDisk = false;
    PlaybackSession& session = host_.session();
    if (session.sectionCount() == 0 || session.fileVersion() < FormatVersion::kObjectFiles)
        return;
    previews_->open(file, onDisk, session.sectionCount(), session.fileVersion(),
                    [session = &session](int index) {
                        return std::shared_ptr<const TStreamZLibListV3>(session->section(index));
                    });
}

void PreviewsComponent::close()
{
    previews_->cancel();
    if (chooser_)
        chooser_->close();
    delete std::exchange(actChooseSection_, nullptr);
}

// A short lesson lists its sections in the menu; a long one would cover the
// screen, so it gets the chooser instead.
bool PreviewsComponent::addChooserItem(QMenu* sections)
{
    if (host_.session().sectionCount() <= kSectionMenuLimit)
        return false;
    actChooseSection_ =
        sections->addAction(QCoreApplication::translate("PreviewsComponent", "选择小节..."));
    actChooseSection_->setObjectName(QStringLiteral("actChooseSection"));
    connect(actChooseSection_, &QAction::triggered, this, &PreviewsComponent::openChooser);
    return true;
}

SectionChooser* PreviewsComponent::chooser() const
{
    return chooser_;
}

void PreviewsComponent::openChooser()
{
    if (chooser_) {
        chooser_->raise();
        chooser_->activateWindow();
        return;
    }
    PlaybackSession& session = host_.session();
    std::vector<SectionChooser::Section> sections;
    for (int i = 0; i < session.sectionCount(); ++i)
        sections.push_back({session.section(i)->Entry.title(), list_.sectionPreview(i)});
    chooser_ = new SectionChooser(sections, host_.currentSection(), &host_.mainWindow());
    chooser_->setAttribute(Qt::WA_DeleteOnClose);
    // Queued: selecting waits for the playback thread while pumping events,
    // which may delete the chooser (deleted on close) under its own click.
    connect(
        chooser_, &SectionChooser::sectionChosen, this,
        [this](int index) { host_.selectSection(index); }, Qt::QueuedConnection);
    chooser_->open();
}

} // namespace lsn::player
