// Objects over the page: the basic-shape tool and its shape box, media,
// attachments, links, the movie and the voice recorder.
#include "apps/authoring/MediaComponent.h"

#include "apps/authoring/AuthoringSettings.h"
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
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace lsn::authoring {
namespace {

const char* const kAudioFilter =
    QT_TRANSLATE_NOOP("MediaComponent", "音频文件 (*.mp3 *.wav *.mid *.midi)");
const char* const kAnyFileFilter = QT_TRANSLATE_NOOP("MediaComponent", "所有文件 (*.*)");
const char* const kMediaFilter =
    QT_TRANSLATE_NOOP("MediaComponent", "所有多媒体文件 (*.mp3 *.mp4 *.swf *.flv *.mid *.avi)");
const char* const kMovieFilter = QT_TRANSLATE_NOOP("MediaComponent", "Flash 动画 (*.swf)");

// Where the voice recorder's clip goes on the page.
constexpr QPoint kVoiceClipAt{50, 70};

} // namespace

MediaComponent::MediaComponent(EditorContext context, Window window, QObject* parent)
    : QObject(parent), context_(std::move(context)), window_(std::move(window))
{}

MediaComponent::~MediaComponent() = default;

void MediaComponent::create()
{
    QMainWindow* main = context_.window;
    const auto& makeAction = context_.addCommand;
    const auto& action = context_.command;
    const auto chooseTool = [this](ToolCode code, quint8 subKind = 0) {
        window_.chooseTool(code, subKind);
    };
    objectWindows_ =
        new PageObjectWindows(context_.session->canvas(), context_.view, *context_.prompter, main);
    objectWindows_->pageNames = [this] {
        QStringList names;
        for (const auto& page : window_.pages())
            names << (page ? page->Entry.title() : QString());
        return names;
    };
    // The window edits one page; a link to another page has nothing to
    // select yet.
    objectWindows_->openPage = [](int /*pageIndex*/) {};
    objectWindows_->chooseTool = [this](ToolCode code) {
        window_.chooseTool(code, 0);
        context_.commandsChanged();
    };
    objectWindows_->askWebLink = [main]() -> std::optional<std::pair<QString, QString>> {
        LinkDialog dialog(main);
        if (dialog.exec() != QDialog::Accepted || dialog.url().isEmpty())
            return std::nullopt;
        return std::make_pair(dialog.url(), dialog.caption());
    };
    objectWindows_->changed = [this] { context_.view->refresh(); };

    QAction* shape = makeAction(QStringLiteral("actShape"),
                                QCoreApplication::translate("MediaComponent", "基本图形"),
                                [this] { showShapeBox(); });
    window_.drawingActions->push_back(shape);
    makeAction(QStringLiteral("actBatchInsertMP3"),
               QCoreApplication::translate("MediaComponent", "批量插入MP3音频"),
               [this] { insertMediaClicked(); });
    makeAction(QStringLiteral("actsbVoiceRec"),
               QCoreApplication::translate("MediaComponent", "插入我的录音"),
               [this] { showVoiceRecorder(); });
    makeAction(QStringLiteral("actsbFileObj"),
               QCoreApplication::translate("MediaComponent", "插入附件..."), [this] {
                   insertAttachmentClicked(
                       QCoreApplication::translate("MediaComponent", kAnyFileFilter));
               });
    makeAction(QStringLiteral("ItemInsertMedia"),
               QCoreApplication::translate("MediaComponent", "插入多媒体"), [this] {
                   insertAttachmentClicked(
                       QCoreApplication::translate("MediaComponent", kMediaFilter));
               });
    makeAction(QStringLiteral("actWebLink"),
               QCoreApplication::translate("MediaComponent", "插入WEB超链接"),
               [chooseTool] { chooseTool(ToolCode::Link, 1); });
    makeAction(QStringLiteral("actPageLink"),
               QCoreApplication::translate("MediaComponent", "插入小节链接"),
               [chooseTool] { chooseTool(ToolCode::Link, 2); });
    makeAction(QStringLiteral("actsbFLASH"),
               QCoreApplication::translate("MediaComponent", "插入Flash动画"),
               [this] { insertMovieClicked(); });
    makeAction(QStringLiteral("actsbAlignSelect"),
               QCoreApplication::translate("MediaComponent", "对齐选择"),
               [chooseTool] { chooseTool(ToolCode::AlignSelect); });
    makeAction(QStringLiteral("actClearMedia"),
               QCoreApplication::translate("MediaComponent", "清除小节多媒体"), [this] {
                   objectWindows_->clearMedia();
                   context_.commandsChanged();
               });

    QMenu* insert = main->menuBar()->addMenu(QCoreApplication::translate("MediaComponent", "插入"));
    insert->setObjectName(QStringLiteral("menuInsertObjects"));
    for (const char* name :
         {"actShape", "actBatchInsertMP3", "actsbVoiceRec", "actsbFileObj", "ItemInsertMedia",
          "actWebLink", "actPageLink", "actsbFLASH", "actsbAlignSelect"})
        insert->addAction(action(QLatin1String(name)));
    insert->addSeparator();
    insert->addAction(action(QStringLiteral("actClearMedia")));
    if (auto* shapes = main->findChild<QToolBar*>(QStringLiteral("panelToolbarTop3")))
        shapes->addAction(shape);
    if (auto* bottom = main->findChild<QToolBar*>(QStringLiteral("panelToolbarBottom2"))) {
        bottom->addAction(action(QStringLiteral("actBatchInsertMP3")));
        bottom->addAction(action(QStringLiteral("actsbFileObj")));
    }
    context_.commandsChanged();
}

void MediaComponent::updateActions()
{
    if (!objectWindows_)
        return;
    const auto& action = context_.command;
    BusyIndicator* busy = window_.busy;
    // One movie per page; the window is busy while it stores or opens.
    action(QStringLiteral("actsbFLASH"))
        ->setEnabled(!objectWindows_->movieShown() && !(busy && busy->isVisible()));
    // The recorder takes the microphone, which a recording holds.
    action(QStringLiteral("actsbVoiceRec"))->setEnabled(!context_.session->isRecording());
}

TShapeBoxExForm* MediaComponent::showShapeBox()
{
    if (!shapeBox_) {
        const DrawCanvas& canvas = context_.session->canvas();
        const QColor page = QColor::fromRgb(Palette::pageRgb(
            canvas.page() ? canvas.page()->Entry.colorIndex() : window_.pageColorIndex()));
        shapeBox_ = new TShapeBoxExForm(context_.settings->store(), page, context_.window);
        connect(shapeBox_, &TShapeBoxExForm::shapeChosen, this, [this](const ShapeStyle& style) {
            objectWindows_->setShapeStyle(style);
            window_.chooseTool(ToolCode::BasicShape, 0);
            context_.view->setCursor(Qt::CrossCursor);
            shapeBox_->hide();
        });
    }
    // Next to the command's button when it has one on screen.
    QMainWindow* main = context_.window;
    QPoint at = main->mapToGlobal(QPoint(60, 120));
    if (auto* shapes = main->findChild<QToolBar*>(QStringLiteral("panelToolbarTop3"))) {
        if (QWidget* button = shapes->widgetForAction(context_.command(QStringLiteral("actShape"))))
            at = button->mapToGlobal(QPoint(button->width(), 0));
    }
    shapeBox_->move(at);
    shapeBox_->show();
    shapeBox_->raise();
    return shapeBox_;
}

TVoiceRecForm* MediaComponent::showVoiceRecorder()
{
    if (context_.session->isRecording())
        return nullptr;
    if (voiceRecorder_)
        return voiceRecorder_;
    if (!recorderCapture_) {
        Prompter& prompter = *context_.prompter;
        recorderCapture_ = window_.makeCapture ? window_.makeCapture(prompter)
                                               : std::make_unique<QtAudioCapture>(prompter);
    }
    voiceRecorder_ = new TVoiceRecForm(*recorderCapture_, objectWindows_->folder, context_.window);
    voiceRecorder_->setAttribute(Qt::WA_DeleteOnClose);
    connect(voiceRecorder_, &QDialog::accepted, this, [this] {
        if (voiceRecorder_ && !voiceRecorder_->clipPath().isEmpty())
            objectWindows_->insertMediaAt(voiceRecorder_->clipPath(), kVoiceClipAt);
    });
    connect(voiceRecorder_, &QObject::destroyed, this, [this] { voiceRecorder_ = nullptr; });
    voiceRecorder_->show();
    return voiceRecorder_;
}

void MediaComponent::insertMediaClicked()
{
    const QStringList files =
        context_.dialogs->openFiles(QCoreApplication::translate("MediaComponent", kAudioFilter));
    if (!files.isEmpty())
        objectWindows_->insertMediaFiles(files);
}

void MediaComponent::insertAttachmentClicked(const QString& filter)
{
    const QStringList files = context_.dialogs->openFiles(filter);
    if (files.isEmpty())
        return;
    const BusyIndicator::Scope busy(window_.busy);
    objectWindows_->insertAttachments(files);
}

void MediaComponent::insertMovieClicked()
{
    if (objectWindows_->movieShown())
        return;
    const QString file =
        context_.dialogs->openFile(QCoreApplication::translate("MediaComponent", kMovieFilter));
    if (file.isEmpty())
        return;
    objectWindows_->insertMovie(file);
    context_.commandsChanged();
}

} // namespace lsn::authoring
