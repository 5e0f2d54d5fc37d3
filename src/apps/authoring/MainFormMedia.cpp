// Objects over the page: the basic-shape tool and its shape box, media,
// attachments, links, the movie and the voice recorder.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/pages/LessonDocument.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "apps/authoring/widgets/ObjectPanels.h"
#include "apps/authoring/widgets/PageObjectWindows.h"
#include "apps/authoring/widgets/ShapeBoxExForm.h"
#include "apps/authoring/widgets/VoiceRecForm.h"
#include "core/events/Palette.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "media/audio/QtAudioCapture.h"
#include "ui/BusyIndicator.h"
#include "ui/EditorDialogs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace lsn::authoring {
namespace {

// Qt's filter syntax: the text before the parentheses is the label, the patterns inside them are
// separated by spaces. Of the four, kAudioFilter leads to media players on the page; the any-file
// and multimedia filters both lead to insertAttachments.
const QString kAudioFilter = QStringLiteral("音频文件 (*.mp3 *.wav *.mid *.midi)");
const QString kAnyFileFilter = QStringLiteral("所有文件 (*.*)");
const QString kMediaFilter = QStringLiteral("所有多媒体文件 (*.mp3 *.mp4 *.swf *.flv *.mid *.avi)");
const QString kMovieFilter = QStringLiteral("Flash 动画 (*.swf)");

// Where the voice recorder's clip goes on the page.
constexpr QPoint kVoiceClipAt{50, 70};

} // namespace

// Builds the object windows first and the commands second, since the command lambdas use
// objectWindows_ when they run. createPages replaces openPage only if objectWindows_ exists by
// then, so this has to run before it for page links to switch pages.
void TmainForm::createMediaObjects()
{
    objectWindows_ = new PageObjectWindows(canvas(), view_, *prompter_, this);
    // Names are collected on each call, so renamed or added pages show up. An empty slot still
    // yields an empty name, which keeps a name's index equal to its page index.
    objectWindows_->pageNames = [this] {
        QStringList names;
        for (const auto& page : pages())
            names << (page ? page->Entry.title() : QString());
        return names;
    };
    // The window edits one page; a link to another page has nothing to
    // select yet.
    objectWindows_->openPage = [](int /*pageIndex*/) {};
    objectWindows_->chooseTool = [this](ToolCode code) {
        chooseTool(code);
        updateActions();
    };
    // Cancelling and accepting with an empty address both give nullopt. An empty caption is passed
    // on as it is.
    objectWindows_->askWebLink = [this]() -> std::optional<std::pair<QString, QString>> {
        LinkDialog dialog(this);
        if (dialog.exec() != QDialog::Accepted || dialog.url().isEmpty())
            return std::nullopt;
        return std::make_pair(dialog.url(), dialog.caption());
    };
    objectWindows_->changed = [this] { view_->refresh(); };

    // Kept in a variable because the action is also listed among the drawing actions and put on
    // the top tool bar below.
    QAction* shape = makeAction(QStringLiteral("actShape"), QStringLiteral("基本图形"),
                                [this] { showShapeBox(); });
    drawingActions_.push_back(shape);
    makeAction(QStringLiteral("actBatchInsertMP3"), QStringLiteral("批量插入MP3音频"),
               [this] { insertMediaClicked(); });
    makeAction(QStringLiteral("actsbVoiceRec"), QStringLiteral("插入我的录音"),
               [this] { showVoiceRecorder(); });
    makeAction(QStringLiteral("actsbFileObj"), QStringLiteral("插入附件..."),
               [this] { insertAttachmentClicked(kAnyFileFilter); });
    makeAction(QStringLiteral("ItemInsertMedia"), QStringLiteral("插入多媒体"),
               [this] { insertAttachmentClicked(kMediaFilter); });
    // The second argument tells the two link commands apart: 1 for a web link here, 2 for a link
    // to a page below.
    makeAction(QStringLiteral("actWebLink"), QStringLiteral("插入WEB超链接"),
               [this] { chooseTool(ToolCode::Link, 1); });
    makeAction(QStringLiteral("actPageLink"), QStringLiteral("插入小节链接"),
               [this] { chooseTool(ToolCode::Link, 2); });
    makeAction(QStringLiteral("actsbFLASH"), QStringLiteral("插入Flash动画"),
               [this] { insertMovieClicked(); });
    makeAction(QStringLiteral("actsbAlignSelect"), QStringLiteral("对齐选择"),
               [this] { chooseTool(ToolCode::AlignSelect); });
    makeAction(QStringLiteral("actClearMedia"), QStringLiteral("清除小节多媒体"), [this] {
        objectWindows_->clearMedia();
        updateActions();
    });

    QMenu* insert = menuBar()->addMenu(QStringLiteral("插入"));
    // createObjects adds a menu with the same title; the object name is what tells the two apart.
    insert->setObjectName(QStringLiteral("menuInsertObjects"));
    // The names have to match those given to makeAction above, as the actions are looked up by
    // name. Their order here is the order in the menu.
    for (const char* name :
         {"actShape", "actBatchInsertMP3", "actsbVoiceRec", "actsbFileObj", "ItemInsertMedia",
          "actWebLink", "actPageLink", "actsbFLASH", "actsbAlignSelect"})
        insert->addAction(action(QLatin1String(name)));
    insert->addSeparator();
    insert->addAction(action(QStringLiteral("actClearMedia")));
    // findChild gives null when no such tool bar exists yet, and the buttons are then left out
    // without a message. The tool bars therefore have to be built earlier.
    if (auto* shapes = findChild<QToolBar*>(QStringLiteral("panelToolbarTop3")))
        shapes->addAction(shape);
    if (auto* bottom = findChild<QToolBar*>(QStringLiteral("panelToolbarBottom2"))) {
        bottom->addAction(action(QStringLiteral("actBatchInsertMP3")));
        bottom->addAction(action(QStringLiteral("actsbFileObj")));
    }
    updateActions();
}

// Does nothing until createMediaObjects has made objectWindows_, because the actions looked up
// below belong to that step.
void TmainForm::updateMediaActions()
{
    if (!objectWindows_)
        return;
    // One movie per page; the window is busy while it stores or opens.
    action(QStringLiteral("actsbFLASH"))
        ->setEnabled(!objectWindows_->movieShown() && !(busy_ && busy_->isVisible()));
    // The recorder takes the microphone, which a recording holds.
    action(QStringLiteral("actsbVoiceRec"))->setEnabled(!session_->isRecording());
}

// The box is built on the first call and kept afterwards, so the page colour is read just that
// once; later calls place it again and show it.
TShapeBoxExForm* TmainForm::showShapeBox()
{
    if (!shapeBox_) {
        // Without a page on the canvas the colour index comes from the canvas properties instead.
        const QColor page = QColor::fromRgb(Palette::pageRgb(
            canvas().page() ? canvas().page()->Entry.colorIndex() : canvasProperty_.colorIndex));
        shapeBox_ = new TShapeBoxExForm(settings_.store(), page, this);
        connect(shapeBox_, &TShapeBoxExForm::shapeChosen, this, [this](const ShapeStyle& style) {
            // The style is handed over before the tool is chosen, so the tool starts with the
            // chosen shape. The box is hidden, not closed, and serves the next call.
            objectWindows_->setShapeStyle(style);
            chooseTool(ToolCode::BasicShape);
            view_->setCursor(Qt::CrossCursor);
            shapeBox_->hide();
        });
    }
    // Next to the command's button when it has one on screen.
    QPoint at = mapToGlobal(QPoint(60, 120));
    if (auto* shapes = findChild<QToolBar*>(QStringLiteral("panelToolbarTop3"))) {
        // widgetForAction gives null when the action is not on this bar, and the default place at
        // (60, 120) in the window stays. Otherwise the box opens at the button's top right corner:
        // for a button 30 wide, 30 to the right of its left edge.
        if (QWidget* button = shapes->widgetForAction(action(QStringLiteral("actShape"))))
            at = button->mapToGlobal(QPoint(button->width(), 0));
    }
    shapeBox_->move(at);
    shapeBox_->show();
    shapeBox_->raise();
    return shapeBox_;
}

// Returns null while a recording runs, the open recorder if there is one, and otherwise a new one.
// The dialog deletes itself, so callers must not keep the pointer after it closes.
TVoiceRecForm* TmainForm::showVoiceRecorder()
{
    if (session_->isRecording())
        return nullptr;
    if (voiceRecorder_)
        return voiceRecorder_;
    // The capture is made once and outlasts the dialogs, which are given it by reference. A
    // factory in env_ takes precedence over the Qt capture.
    if (!recorderCapture_) {
        recorderCapture_ = env_.makeCapture ? env_.makeCapture(*prompter_)
                                            : std::make_unique<QtAudioCapture>(*prompter_);
    }
    voiceRecorder_ = new TVoiceRecForm(*recorderCapture_, objectWindows_->folder, this);
    voiceRecorder_->setAttribute(Qt::WA_DeleteOnClose);
    // Accepting hides the dialog and leaves its deletion to the event loop, so the clip path can
    // still be read here. An empty path means there is nothing to insert.
    connect(voiceRecorder_, &QDialog::accepted, this, [this] {
        if (voiceRecorder_ && !voiceRecorder_->clipPath().isEmpty())
            objectWindows_->insertMediaAt(voiceRecorder_->clipPath(), kVoiceClipAt);
    });
    // WA_DeleteOnClose frees the dialog behind the window's back; without this reset the check
    // above would return a dangling pointer on the next call.
    connect(voiceRecorder_, &QObject::destroyed, this, [this] { voiceRecorder_ = nullptr; });
    voiceRecorder_->show();
    return voiceRecorder_;
}

void TmainForm::insertMediaClicked()
{
    const QStringList files = dialogs_->openFiles(kAudioFilter);
    if (!files.isEmpty())
        objectWindows_->insertMediaFiles(files);
}

// Serves both the attachment and the multimedia command, which differ in the filter alone.
void TmainForm::insertAttachmentClicked(const QString& filter)
{
    const QStringList files = dialogs_->openFiles(filter);
    if (files.isEmpty())
        return;
    // The indicator stays up until the function returns. It comes after the empty check, so a
    // cancelled dialog does not show it.
    const BusyIndicator::Scope busy(busy_);
    objectWindows_->insertAttachments(files);
}

void TmainForm::insertMovieClicked()
{
    if (objectWindows_->movieShown())
        return;
    const QString file = dialogs_->openFile(kMovieFilter);
    if (file.isEmpty())
        return;
    objectWindows_->insertMovie(file);
    // Runs updateMediaActions' rule again, so the command goes grey once the movie is on the page.
    updateActions();
}

} // namespace lsn::authoring
