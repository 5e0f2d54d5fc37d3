// The record control and the status bar.
#include "apps/authoring/MainForm.h"
#include "apps/authoring/RecordingSession.h"
#include "apps/authoring/shell/WindowShell.h"
#include "apps/authoring/widgets/CanvasView.h"
#include "core/audio/AudioCapture.h"
#include "core/format/StreamZLibListV3.h"
#include "ui/DisplayTexts.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

namespace lsn::authoring {
namespace {

// Controls page recording from the window and shows its progress in the status bar. connectSession
// turns the session's signals into label texts and control states, so the status panels, the page
// time label and the record controls must exist before it receives a signal. recordOrStop picks
// the kind of recording from the settings, while record and stop switch the session and then
// choose a fitting tool. Panels are found by fixed index, so their order is part of the contract
// between this code and whoever fills statusPanels_.
QIcon recordGlyph()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(220, 30, 30));
    painter.drawEllipse(QRectF(2, 2, 12, 12));
    return QIcon(pixmap);
}

} // namespace

void TmainForm::connectSession()
{
    auto* status = qobject_cast<QLabel*>(statusPanels_[0]);
    connect(session_.get(), &RecordingSession::statusChanged, status, &QLabel::setText);
    connect(session_.get(), &RecordingSession::indicatorChanged, this, &TmainForm::showIndicator);
    connect(session_.get(), &RecordingSession::totalTimeMoved, this, [this](qint64 ms) {
        qobject_cast<QLabel*>(statusPanels_[2])
            ->setText(QCoreApplication::translate("MainForm", "时间：") + hoursMinutesSeconds(ms));
    });
    connect(session_.get(), &RecordingSession::pageTimeMoved, this,
            [this](qint64 ms) { pageTime_->setText(hoursMinutesSeconds(ms)); });
    connect(session_.get(), &RecordingSession::cursorMoved, this, [this](QPoint at) {
        qobject_cast<QLabel*>(statusPanels_[4])
            ->setText(
                QCoreApplication::translate("MainForm", "坐标：%1,%2").arg(at.x()).arg(at.y()));
    });
    connect(session_.get(), &RecordingSession::recordingChanged, this,
            &TmainForm::journalRecordingChanged);
    connect(session_.get(), &RecordingSession::recordingChanged, this, [this] {
        updateRecordControl();
        updateActions();
    });
    connect(session_.get(), &RecordingSession::areaChosenForCopy, this, [this](const QRect& frame) {
        // The pixels the page shows there, at the picture's own resolution.
        const QImage& page = view_->image();
        const qreal ratio = page.devicePixelRatio();
        const QRect pixels(QPoint(qRound(frame.x() * ratio), qRound(frame.y() * ratio)),
                           QSize(qRound(frame.width() * ratio), qRound(frame.height() * ratio)));
        QImage copied = page.copy(pixels.intersected(page.rect()));
        if (copied.isNull())
            return;
        copied.setDevicePixelRatio(1.0);
        QGuiApplication::clipboard()->setImage(copied);
        toolChanged();
        showNotice(QCoreApplication::translate("MainForm", "区域图像已复制"));
    });
    // The recording timer moves the page to "recorded": drawing tools follow.
    connect(session_.get(), &RecordingSession::totalTimeMoved, this, &TmainForm::updateActions);
}

// Page recording ("LSN"); the screen demonstration ("FLV") says what it
// needs; any other setting leaves the control without effect.
void TmainForm::recordOrStop()
{
    const QString type = settings_.recordFileType();
    if (type == QLatin1String("FLV")) {
        shell_->recordScreen();
        return;
    }
    if (type != QLatin1String("LSN"))
        return;
    if (session_->isRecording())
        stop();
    else
        record();
}

// The microphone chosen in "录制选项", read each time, so a choice made
// while the window is open counts from the next recording on.
void TmainForm::chooseMicrophone()
{
    capture_->chooseDevice(settings_.value(QStringLiteral("LSNAudioCaptureSource")).toUtf8());
}

void TmainForm::record()
{
    if (session_->isRecording())
        return;
    canvas().commitPendingEdits();
    chooseMicrophone();
    session_->start();
    switch (canvas().tools().penKind) {
    case PenKind::FountainPen:
    case PenKind::MediumBrush:
    case PenKind::SmallBrush:
        choosePen(canvas().tools().penKind);
        break;
    default:
        choosePen(PenKind::Ballpoint);
        break;
    }
    view_->setFocus(Qt::OtherFocusReason);
}

void TmainForm::stop()
{
    // Without this test, a stop while idle would still drop the tool in hand for the mouse.
    if (!session_->isRecording())
        return;
    session_->stop();
    chooseTool(ToolCode::DefaultMouse);
}

QString TmainForm::recordCaption() const
{
    return recordButton_->text();
}

void TmainForm::updateRecordControl()
{
    const bool recording = session_->isRecording();
    recordButton_->setText(recording ? QCoreApplication::translate("MainForm", "停止录制")
                                     : QCoreApplication::translate("MainForm", "开始录制"));
    recordButton_->setIcon(recording ? style()->standardIcon(QStyle::SP_MediaPause)
                                     : recordGlyph());
    recordItem_->setText(recording ? QCoreApplication::translate("MainForm", "停止录制 (快捷键S)")
                                   : QCoreApplication::translate("MainForm", "开始录制 (快捷键R)"));
    recordItem_->setIcon(recordButton_->icon());
}

void TmainForm::showIndicator(bool on)
{
    auto* panel = qobject_cast<QLabel*>(statusPanels_[1]);
    if (!on) {
        // A null pixmap empties the label, which blanks the panel between blinks or after
        // recording.
        panel->setPixmap(QPixmap());
        return;
    }
    panel->setPixmap(recordGlyph().pixmap(16, 16));
}

void TmainForm::showFileName()
{
    auto* panel = qobject_cast<QLabel*>(statusPanels_[6]);
    const QString path = files_.fileName();
    // The panel shows the bare name and the tooltip the full path; a document without a name
    // leaves both empty.
    panel->setText(QFileInfo(path).fileName());
    panel->setToolTip(path);
}

void TmainForm::showPageSize()
{
    const auto& entry = canvas().page()->Entry;
    qobject_cast<QLabel*>(statusPanels_[3])
        ->setText(QCoreApplication::translate("MainForm", "画布：%1 x %2")
                      .arg(entry.width())
                      .arg(entry.height()));
}

QString TmainForm::pageTimeText() const
{
    return pageTime_->text();
}

} // namespace lsn::authoring
