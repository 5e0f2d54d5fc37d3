// The editor window's shell: the rulers and their hair lines, the tray icon,
// the system notices, the lesson pause, re-recording, the screen recording
// control and quitting.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/shell/Ruler.h"
#include "apps/authoring/shell/ShellParts.h"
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
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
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

QString TmainForm::flvNotReadyText()
{
    return QStringLiteral("请从录制选项中选择FLV高清视频格式进行配置更新。");
}

void TmainForm::createShell()
{
    shell_->systemNotices = new NoticePopup(QStringLiteral("系统消息"), this);
    setAcceptDrops(true);

    // The rulers stand along the top and left of the drawing area.
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    shell_->rulerCorner = new QWidget(area);
    shell_->rulerCorner->setFixedSize(Ruler::kThickness, Ruler::kThickness);
    shell_->rulerTop = new Ruler(Qt::Horizontal, area);
    shell_->rulerTop->setObjectName(QStringLiteral("RsRulerTop"));
    shell_->rulerLeft = new Ruler(Qt::Vertical, area);
    shell_->rulerLeft->setObjectName(QStringLiteral("RsRulerLeft"));
    takeCentralWidget();
    grid->addWidget(shell_->rulerCorner, 0, 0);
    grid->addWidget(shell_->rulerTop, 0, 1);
    grid->addWidget(shell_->rulerLeft, 1, 0);
    grid->addWidget(scroll_, 1, 1);
    setCentralWidget(area);
    auto follow = [this] { cursorMovedTo(QPoint(-1000, -1000)); };
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(session_.get(), &RecordingSession::cursorMoved, this, &TmainForm::cursorMovedTo);

    // The tray menu: the record control, stop and save, the screen
    // demonstration and quitting.
    shell_->trayMenu = new QMenu(QStringLiteral("托盘"), this);
    shell_->trayMenu->setObjectName(QStringLiteral("pmTray"));
    shell_->trayRecord =
        shell_->trayMenu->addAction(QStringLiteral("开始录制"), this, &TmainForm::recordOrStop);
    shell_->trayRecord->setObjectName(QStringLiteral("TrayRecordPause"));
    QAction* stopSave = shell_->trayMenu->addAction(QStringLiteral("停止并保存"), this, [this] {
        stop();
        saveCourseware();
    });
    stopSave->setObjectName(QStringLiteral("TrayStopSave"));
    // The screen demonstration is not built yet: its item stays disabled.
    QAction* demo = shell_->trayMenu->addAction(QStringLiteral("屏幕演示"));
    demo->setObjectName(QStringLiteral("TrayScreenDemo"));
    demo->setEnabled(false);
    shell_->trayMenu->addSeparator();
    QAction* quit = shell_->trayMenu->addAction(QStringLiteral("退出"), this, &TmainForm::quitNow);
    quit->setObjectName(QStringLiteral("TrayExit"));
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        shell_->tray = new QSystemTrayIcon(windowIcon(), this);
        shell_->tray->setObjectName(QStringLiteral("RzTrayIcon"));
        shell_->tray->setToolTip(windowTitle());
        shell_->tray->setContextMenu(shell_->trayMenu);
        connect(shell_->tray, &QSystemTrayIcon::activated, this, [this](auto reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                showNormal();
                raise();
                activateWindow();
            }
        });
        shell_->tray->show();
    }
    // Without a tray the same menu is in the menu bar (createMenus).

    // The width menu open at start, as the teacher left it.
    if (settings_.flag(QStringLiteral("pLineSizeDisplayTrue")))
        QTimer::singleShot(0, this, [this] {
            auto* button = findChild<QToolButton*>(QStringLiteral("ButtonWidth"));
            if (button && button->menu() && isVisible())
                button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
        });
}

void TmainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (shell_->insertPicture && event->mimeData()->hasUrls() &&
        !droppedPictures(event->mimeData()->urls()).isEmpty())
        event->acceptProposedAction();
}

void TmainForm::dropEvent(QDropEvent* event)
{
    if (!shell_->insertPicture || !event->mimeData()->hasUrls())
        return;
    const QStringList pictures = droppedPictures(event->mimeData()->urls());
    for (const QString& path : pictures)
        shell_->insertPicture(path);
    if (!pictures.isEmpty())
        event->acceptProposedAction();
}

// The rulers' hair lines and the coordinate panel follow the pointer over
// the page; scrolling moves the scales with the page.
void TmainForm::cursorMovedTo(QPoint at)
{
    if (!shell_->rulerTop)
        return;
    const QPoint origin = view_->mapTo(centralWidget(), QPoint(0, 0));
    shell_->rulerTop->setOrigin(origin.x() - shell_->rulerTop->x());
    shell_->rulerLeft->setOrigin(origin.y() - shell_->rulerLeft->y());
    if (at.x() < -999)
        return;
    shell_->rulerTop->setHairLine(at.x() + 3);
    shell_->rulerLeft->setHairLine(at.y() + 3);
}

NoticePopup& TmainForm::systemNotices()
{
    return *shell_->systemNotices;
}

void TmainForm::showNotice(const QString& text, const QString& url)
{
    QString shown = text;
    if (!url.isEmpty())
        shown += QLatin1Char('\n') + url;
    shell_->systemNotices->showNotice(shown);
}

// "听课置停": the recording halts while the teacher writes a message that
// stops the player until the student has read it; then it goes on.
void TmainForm::coursewarePause()
{
    if (!session_->isRecording())
        return;
    canvas().commitPendingEdits();
    session_->stop();
    const std::optional<QString> message = prompter_->askText(
        {QStringLiteral("听课置停"), QStringLiteral("给学生留个言吧，让她不要睡着啊。"),
         settings_.pauseMessage()});
    if (message) {
        LessonPause body;
        body.message = message->left(LessonPause::kMessageMaxBytes);
        settings_.setPauseMessage(body.message);
        QByteArray bytes(kEventHeaderSize + LessonPause::kSize, '\0');
        bytes[0] = static_cast<char>(LessonPause::kKind);
        qToLittleEndian<qint16>(canvas().timeIndex(), bytes.data() + 2);
        body.write(bytes.data() + kEventHeaderSize);
        canvas().appendRecord(bytes, true);
    }
    record();
}

static QString newLessonQuestion()
{
    return QStringLiteral("新建课件将关闭当前课件，未保存的内容将会丢失。\n\n是否继续？");
}

bool TmainForm::newLesson()
{
    bool holdsRecording = canvas().eventStream().size() > 0 || canvas().hasSound();
    for (const auto& page : pages())
        holdsRecording = holdsRecording || (page->EventStream && page->EventStream->size() > 0) ||
                         (page->AudioStream && page->AudioStream->size() > 0);
    if (holdsRecording && !prompter_->askYesNo(newLessonQuestion()))
        return false;
    session_->stop();
    newDocument();
    return true;
}

// The screen demonstration is not built yet: the record control says so in
// the words it uses when the recording cannot be prepared.
void TmainForm::recordScreen()
{
    const QString compressor = settings_.value(QStringLiteral("FLVAudioCaptureCompressor"));
    const QString lame = settings_.value(QStringLiteral("FLV_lamefile"));
    const bool lameFound =
        QFileInfo(lame).isAbsolute()
            ? QFileInfo::exists(lame)
            : QFileInfo::exists(QApplication::applicationDirPath() + QLatin1Char('/') + lame);
    if (compressor.toUpper() != QLatin1String("MPEG LAYER-3") && !lameFound) {
        prompter_->showMessage(flvNotReadyText(), MessageIcon::Warning);
        return;
    }
    prompter_->showMessage(flvNotReadyText(), MessageIcon::Information);
}

// The wheel anywhere over the window scrolls the page a line, except over
// the page's own scroll area (which scrolls it already) and the controls
// the wheel sets.
bool TmainForm::shellEvent(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this || widget == scroll_ || scroll_->isAncestorOf(widget))
        return false;
    if (qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QAbstractSlider*>(widget))
        return false;
    const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
    if (delta == 0)
        return false;
    scroll_->verticalScrollBar()->triggerAction(delta > 0 ? QAbstractSlider::SliderSingleStepSub
                                                          : QAbstractSlider::SliderSingleStepAdd);
    return true;
}

// "退出": the program ends without the close question.
void TmainForm::quitNow()
{
    shell_->quitting = true;
    if (shell_->tray)
        shell_->tray->hide();
    close();
}

} // namespace lsn::authoring
