// The editor window's shell: the rulers and their hair lines, the tray icon,
// the system notices, the lesson pause, re-recording, the screen recording
// control and quitting.
#include "apps/authoring/shell/WindowShell.h"

#include "apps/authoring/AuthoringSettings.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/shell/Ruler.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/events/EventBodies.h"
#include "core/events/EventRecord.h"
#include "core/format/StreamZLibListV3.h"
#include "core/prompt/Prompter.h"
#include "core/record/DrawCanvas.h"
#include "ui/NoticePopup.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtEndian>

namespace lsn::authoring {

QStringList droppedPictures(const QList<QUrl>& urls)
{
    static const QStringList kinds = {QStringLiteral("JPG"), QStringLiteral("JPEG"),
                                      QStringLiteral("BMP"), QStringLiteral("ICO"),
                                      QStringLiteral("EMF"), QStringLiteral("WMF")};
    QStringList pictures;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (kinds.contains(QFileInfo(path).suffix().toUpper()))
            pictures << path;
    }
    return pictures;
}

QString WindowShell::flvNotReadyText()
{
    return QCoreApplication::translate("WindowShell",
                                       "请从录制选项中选择FLV高清视频格式进行配置更新。");
}

WindowShell::WindowShell(EditorContext context, Window window, QObject* parent)
    : QObject(parent), context_(std::move(context)), window_(std::move(window))
{}

void WindowShell::create()
{
    QMainWindow* main = context_.window;
    QScrollArea* scroll = window_.scroll;
    parts_.systemNotices =
        window_.notices
            ? window_.notices
            : new NoticePopup(QCoreApplication::translate("WindowShell", "系统消息"), main);
    main->setAcceptDrops(true);

    // The rulers stand along the top and left of the drawing area.
    auto* area = new QWidget(main);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    parts_.rulerCorner = new QWidget(area);
    parts_.rulerCorner->setFixedSize(Ruler::kThickness, Ruler::kThickness);
    parts_.rulerTop = new Ruler(Qt::Horizontal, area);
    parts_.rulerTop->setObjectName(QStringLiteral("RsRulerTop"));
    parts_.rulerLeft = new Ruler(Qt::Vertical, area);
    parts_.rulerLeft->setObjectName(QStringLiteral("RsRulerLeft"));
    main->takeCentralWidget();
    grid->addWidget(parts_.rulerCorner, 0, 0);
    grid->addWidget(parts_.rulerTop, 0, 1);
    grid->addWidget(parts_.rulerLeft, 1, 0);
    grid->addWidget(scroll, 1, 1);
    main->setCentralWidget(area);
    auto follow = [this] { cursorMovedTo(QPoint(-1000, -1000)); };
    connect(scroll->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(context_.session, &RecordingSession::cursorMoved, this, &WindowShell::cursorMovedTo);
    connect(context_.view, &PageView::scaleChanged, this, follow);

    // The tray menu: the record control, stop and save, the screen
    // demonstration and quitting.
    parts_.trayMenu = new QMenu(QCoreApplication::translate("WindowShell", "托盘"), main);
    parts_.trayMenu->setObjectName(QStringLiteral("pmTray"));
    parts_.trayRecord =
        parts_.trayMenu->addAction(QCoreApplication::translate("WindowShell", "开始录制"), this,
                                   [this] { window_.recordOrStop(); });
    parts_.trayRecord->setObjectName(QStringLiteral("TrayRecordPause"));
    QAction* stopSave = parts_.trayMenu->addAction(
        QCoreApplication::translate("WindowShell", "停止并保存"), this, [this] {
            window_.stop();
            window_.save();
        });
    stopSave->setObjectName(QStringLiteral("TrayStopSave"));
    // The screen demonstration is not built yet: its item stays disabled.
    QAction* demo =
        parts_.trayMenu->addAction(QCoreApplication::translate("WindowShell", "屏幕演示"));
    demo->setObjectName(QStringLiteral("TrayScreenDemo"));
    demo->setEnabled(false);
    parts_.trayMenu->addSeparator();
    QAction* quit = parts_.trayMenu->addAction(QCoreApplication::translate("WindowShell", "退出"),
                                               this, [this] { quitNow(); });
    quit->setObjectName(QStringLiteral("TrayExit"));
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        parts_.tray = new QSystemTrayIcon(main->windowIcon(), main);
        parts_.tray->setObjectName(QStringLiteral("RzTrayIcon"));
        parts_.tray->setToolTip(main->windowTitle());
        parts_.tray->setContextMenu(parts_.trayMenu);
        connect(parts_.tray, &QSystemTrayIcon::activated, this, [main](auto reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                main->showNormal();
                main->raise();
                main->activateWindow();
            }
        });
        parts_.tray->show();
    }
    // Without a tray the same menu is in the menu bar (createMenus).

    // The width menu open at start, as the teacher left it.
    if (context_.settings->flag(QStringLiteral("pLineSizeDisplayTrue")))
        QTimer::singleShot(0, this, [main] {
            auto* button = main->findChild<QToolButton*>(QStringLiteral("ButtonWidth"));
            if (button && button->menu() && main->isVisible())
                button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
        });
}

void WindowShell::dragEnter(QDragEnterEvent* event)
{
    if (parts_.insertPicture && event->mimeData()->hasUrls() &&
        !droppedPictures(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void WindowShell::drop(QDropEvent* event)
{
    if (!parts_.insertPicture || !event->mimeData()->hasUrls())
        return;
    const QStringList pictures = droppedPictures(event->mimeData()->urls());
    for (const QString& path : pictures)
        parts_.insertPicture(path);
    if (!pictures.isEmpty())
        event->acceptProposedAction();
}

// The rulers' hair lines and the coordinate panel follow the pointer over
// the page; scrolling moves the scales with the page.
void WindowShell::cursorMovedTo(QPoint at)
{
    if (!parts_.rulerTop)
        return;
    const QPoint origin = context_.view->mapTo(context_.window->centralWidget(), QPoint(0, 0));
    // The scales count page pixels at the page's zoom.
    parts_.rulerTop->setScale(context_.view->scale());
    parts_.rulerLeft->setScale(context_.view->scale());
    parts_.rulerTop->setOrigin(origin.x() - parts_.rulerTop->x());
    parts_.rulerLeft->setOrigin(origin.y() - parts_.rulerLeft->y());
    if (at.x() < -999)
        return;
    parts_.rulerTop->setHairLine(at.x() + 3);
    parts_.rulerLeft->setHairLine(at.y() + 3);
}

void WindowShell::showNotice(const QString& text, const QString& url)
{
    QString shown = text;
    if (!url.isEmpty())
        shown += QLatin1Char('\n') + url;
    parts_.systemNotices->showNotice(shown);
}

// "听课置停": the recording halts while the teacher writes a message that
// stops the player until the student has read it; then it goes on.
void WindowShell::coursewarePause()
{
    if (!context_.session->isRecording())
        return;
    context_.session->canvas().commitPendingEdits();
    context_.session->stop();
    const std::optional<QString> message = context_.prompter->askText(
        {QCoreApplication::translate("WindowShell", "听课置停"),
         QCoreApplication::translate("WindowShell", "给学生留个言吧，让她不要睡着啊。"),
         context_.settings->pauseMessage()});
    if (message) {
        LessonPause body;
        body.message = message->left(LessonPause::kMessageMaxBytes);
        context_.settings->setPauseMessage(body.message);
        QByteArray bytes(kEventHeaderSize + LessonPause::kSize, '\0');
        bytes[0] = static_cast<char>(LessonPause::kKind);
        qToLittleEndian<qint16>(context_.session->canvas().timeIndex(), bytes.data() + 2);
        body.write(bytes.data() + kEventHeaderSize);
        context_.session->canvas().appendRecord(bytes, true);
    }
    window_.record();
}

// Work not saved yet is offered to be saved before the lesson goes.
bool WindowShell::newLesson()
{
    if (!window_.settleUnsaved())
        return false;
    context_.session->stop();
    window_.newDocument();
    return true;
}

// The screen demonstration is not built yet: the record control says so in
// the words it uses when the recording cannot be prepared.
void WindowShell::recordScreen()
{
    const QString compressor =
        context_.settings->value(QStringLiteral("FLVAudioCaptureCompressor"));
    const QString lame = context_.settings->value(QStringLiteral("FLV_lamefile"));
    const bool lameFound =
        QFileInfo(lame).isAbsolute()
            ? QFileInfo::exists(lame)
            : QFileInfo::exists(QApplication::applicationDirPath() + QLatin1Char('/') + lame);
    if (compressor.toUpper() != QLatin1String("MPEG LAYER-3") && !lameFound) {
        context_.prompter->showMessage(flvNotReadyText(), MessageIcon::Warning);
        return;
    }
    context_.prompter->showMessage(flvNotReadyText(), MessageIcon::Information);
}

// The wheel anywhere over the window scrolls the page a line, except over
// the page's own scroll area (which scrolls it already) and the controls
// the wheel sets.
bool WindowShell::wheel(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QScrollArea* scroll = window_.scroll;
    if (!widget || widget->window() != context_.window || widget == scroll ||
        scroll->isAncestorOf(widget))
        return false;
    if (qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QAbstractSlider*>(widget))
        return false;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta == 0)
        return false;
    scroll->verticalScrollBar()->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                                         : QAbstractSlider::SliderSingleStepAdd);
    return true;
}

// "退出": the program ends without the close question.
void WindowShell::quitNow()
{
    parts_.quitting = true;
    if (parts_.tray)
        parts_.tray->hide();
    context_.window->close();
}

} // namespace lsn::authoring
