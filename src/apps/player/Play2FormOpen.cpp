// The ways something is opened: the start-up open, the open dialog, dropped
// files, the local courseware open, pictures and command strings.
#include "apps/player/BusyCursor.h"
#include "apps/player/ClockText.h"
#include "apps/player/CommandString.h"
#include "apps/player/CoursewareLoading.h"
#include "apps/player/FileFilter.h"
#include "apps/player/LocalFileKind.h"
#include "apps/player/Play2Form.h"
#include "apps/player/RecentFiles.h"
#include "apps/player/StartupOpen.h"
#include "apps/player/components/NotesComponent.h"
#include "apps/player/components/PreviewsComponent.h"
#include "apps/player/notes/PlayerNotes.h"
#include "core/format/CoursewareOpener.h"
#include "ui/PageView.h"
#include "ui/SectionListWidget.h"
#include "ui/objects/AttachmentPanel.h"
#include "ui/objects/LinkPanel.h"
#include "ui/objects/MediaControl.h"
#include "ui/objects/MovieCover.h"
#include "ui/objects/PageObjectLayer.h"
#include "ui/objects/SoundTrackWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>

namespace lsn::player {

void TPlay2Form::startupOpen(const QString& argument)
{
    const StartupPlan plan = planStartup(argument, env_.programPath);
    switch (plan.action) {
    case StartupAction::NewFile:
        newArtwork();
        break;
    case StartupAction::OpenEmbedded: {
        const QString temporary = extractEmbeddedToTemp(env_.programPath);
        if (!temporary.isEmpty()) {
            openCourseware(temporary);
            QFile::remove(temporary);
            recentFiles().remove(temporary); // a lesson of its own, not a file to reopen
        }
        break;
    }
    case StartupAction::RegisterPlayer:
        if (!env_.programPath.isEmpty())
            registerPlayer(settings_, env_.programPath);
        break;
    case StartupAction::OpenFile:
        // A file named on the command line (or handed over by another start)
        // goes where the open dialog would send it; one of no known kind is
        // still tried as a courseware, which says whether it is one.
        if (localFileKind(plan.argument) == LocalFileKind::Ignored)
            openCourseware(plan.argument);
        else
            openLocalFile(plan.argument);
        break;
    case StartupAction::Command:
        runCommand(plan.command);
        break;
    }
}

void TPlay2Form::openDialog()
{
    setUpdatesEnabled(false);
    const QString path = files_->openFile(QCoreApplication::translate("TPlay2Form", "打开"),
                                          qtFileFilters(openDialogFilter()));
    setUpdatesEnabled(true);
    if (!path.isEmpty())
        openLocalFile(path);
}

void TPlay2Form::openLocalFile(const QString& path)
{
    switch (localFileKind(path)) {
    case LocalFileKind::Courseware:
        openCourseware(path);
        break;
    case LocalFileKind::Picture:
        openPicture(path);
        break;
    case LocalFileKind::Notes:
        openNotes(path);
        break;
    case LocalFileKind::Artwork:
        openArtwork(path);
        break;
    case LocalFileKind::Ignored:
        break;
    }
}

void TPlay2Form::openCourseware(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    BusyCursor busy;
    CoursewareOpener opener(*passwordPrompter_);
    CoursewareOpener::Result result = opener.OpenLocalCourseware(path);
    std::unique_ptr<TStreamZLibListV3ListV3> courseware;
    switch (result.status) {
    case CoursewareOpener::Status::Missing:
    case CoursewareOpener::Status::Refused:
    case CoursewareOpener::Status::NotCourseware:
        return;
    case CoursewareOpener::Status::Opened:
    case CoursewareOpener::Status::Malformed: // the pages that could be read
        courseware = std::move(result.courseware);
        break;
    case CoursewareOpener::Status::NothingToPlay:
        courseware = std::make_unique<TStreamZLibListV3ListV3>();
        break;
    }
    if (!result.password.isEmpty())
        settings_.setLastPassword(result.password);
    sessionFlag_ = QStringLiteral("1");
    // What a password guards stays in memory.
    previews_->lessonOpening(path, result.password.isEmpty());
    const int version = courseware->pageCount() > 0 ? courseware->Header.version() : 0;
    trace(QStringLiteral("opened %1 version %2 sections %3")
              .arg(QFileInfo(path).fileName())
              .arg(version)
              .arg(courseware->pageCount()));
    // Pages cut off a damaged file are said, so a short lesson is not taken
    // for the whole one.
    const int listed = courseware->Header.pageCount();
    const int opened = courseware->pageCount();
    const bool shortened = result.status == CoursewareOpener::Status::Malformed && opened < listed;
    showCourseware(std::move(courseware), version, QFileInfo(path).fileName());
    lessonPath_ = QFileInfo(path).absoluteFilePath();
    rememberLesson(path);
    if (shortened)
        showNotice(opened > 0 ? QCoreApplication::translate(
                                    "TPlay2Form", "课件已损坏：%1 个小节中只打开了前 %2 个。")
                                    .arg(listed)
                                    .arg(opened)
                              : QCoreApplication::translate("TPlay2Form",
                                                            "Lumo文件打开失败，格式不正确。"));
}

void TPlay2Form::openPicture(const QString& path)
{
    auto notebook = pictureNotebook(path);
    if (!notebook)
        return;
    // A picture is a notebook in the older format, which has no page objects.
    showCourseware(std::move(notebook), 3, QFileInfo(path).fileName());
}

void TPlay2Form::showCourseware(std::unique_ptr<TStreamZLibListV3ListV3> courseware,
                                int fileVersion, const QString& title)
{
    closeLessonPause();
    clearCourseware();
    lessonPath_.clear();
    mode_ = PlayMode::Courseware;
    titlePanel_->setText(QStringLiteral("   ") + title);
    session_->open(std::move(courseware), fileVersion);
    if (sectionCount() > 0)
        fillSections();
    previews_->open();
    openedAt_ = QDateTime::currentDateTime();
    updateActions();
    if (sectionCount() > 0)
        selectSection(0);
    activateWindow();
    scroll_->setFocus();
}

void TPlay2Form::clearCourseware()
{
    dropWebLesson();
    objects_->clear();
    notes_->clearPastedPictures();
    notes_->notes().reset();
    showSlideNotice(false);
    previews_->close();
    session_->close();
    totalSeconds_ = 0;
    sections_->setSections({});
    for (QAction* item : sectionItems_->actions())
        delete item;
    sectionsMenu_->setTitle(QCoreApplication::translate("TPlay2Form", "小节"));
    slider_->setRange(0, 0);
    elapsed_->setText(clockText(0));
    total_->setText(totalTimeText(0));
    view_->setImage(QImage());
}

void TPlay2Form::fillSections()
{
    std::vector<SectionEntry> entries;
    for (int i = 0; i < sectionCount(); ++i) {
        const PageEntry& entry = session_->section(i)->Entry;
        const qint16 seconds = entry.duration();
        if (seconds > 0)
            totalSeconds_ += seconds;
        entries.push_back({entry.title(), std::max<qint32>(seconds, 0) * 1000, true, QString()});
    }
    addSectionMenuItems();
    sections_->setSections(entries);
    sectionsMenu_->setTitle(
        QCoreApplication::translate("TPlay2Form", "小节(%1)").arg(sectionCount()));
    total_->setText(totalTimeText(totalSeconds_));
}

void TPlay2Form::addSectionMenuItems()
{
    if (previews_->addChooserItem(sectionsMenu_))
        return;
    for (int i = 0; i < sectionCount(); ++i) {
        QAction* item = sectionsMenu_->addAction(session_->section(i)->Entry.title());
        item->setCheckable(true);
        sectionItems_->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { selectSection(i); });
    }
}

void TPlay2Form::runChannelCommand(const QString& text)
{
    // A command that arrives while a dialog is open waits for it to close:
    // opening something under a password or message box would pull the
    // page away from the dialog that is asking about it.
    if (QApplication::activeModalWidget()) {
        // Tries again every 300 ms until no modal dialog is left. The text is captured by value,
        // and with the window as context the call is dropped if the window is destroyed first.
        QTimer::singleShot(300, this, [this, text] { runChannelCommand(text); });
        return;
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    const Command command = parseCommandString(text, CommandSource::Channel);
    if (command.kind != CommandKind::None) {
        runCommand(command);
        return;
    }
    // Another start of the player hands its file over (see main): it opens
    // here as it would have there.
    const QFileInfo file(text.trimmed());
    // A relative path would be resolved against this process's working directory, not the
    // sender's, so it is ignored, as is a path that names no existing file.
    if (file.isAbsolute() && file.isFile())
        startupOpen(file.filePath());
}

void TPlay2Form::runCommand(const Command& command)
{
    trace(QStringLiteral("command %1").arg(commandKindName(command.kind)));
    switch (command.kind) {
    case CommandKind::None:
        break;
    case CommandKind::NewFile:
        newArtwork();
        break;
    case CommandKind::Http:
        openWebLesson(command.url, command.title);
        break;
    case CommandKind::Jpeg:
        openWebPicture(command.url);
        break;
    case CommandKind::Lsns:
        notYetAvailable(QCoreApplication::translate("TPlay2Form", "网络作品"));
        break;
    case CommandKind::Line:
        notYetAvailable(QCoreApplication::translate("TPlay2Form", "直播课堂"));
        break;
    case CommandKind::Ask1:
    case CommandKind::Ask2:
        notYetAvailable(QCoreApplication::translate("TPlay2Form", "提问"));
        break;
    }
}

void TPlay2Form::notYetAvailable(const QString& feature)
{
    showNotice(QCoreApplication::translate("TPlay2Form", "此功能尚未提供：") + feature);
}

void TPlay2Form::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TPlay2Form::dropEvent(QDropEvent* event)
{
    if (openDroppedFiles(event->mimeData()->urls()))
        event->acceptProposedAction();
}

// Only the first dropped file counts; a folder or a file that cannot be read
// is ignored.
bool TPlay2Form::openDroppedFiles(const QList<QUrl>& urls)
{
    // With a folder first and a lesson second nothing opens, since later entries are not tried.
    // True means the file was handed to openLocalFile, even if its kind is then ignored.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return false;
    const QFileInfo file(urls.first().toLocalFile());
    if (!file.isFile() || !file.isReadable())
        return false;
    openLocalFile(file.absoluteFilePath());
    return true;
}

} // namespace lsn::player
