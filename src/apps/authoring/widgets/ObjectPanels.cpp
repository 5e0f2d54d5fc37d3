#include "apps/authoring/widgets/ObjectPanels.h"

#include "core/record/WindowObjects.h"
#include "ui/DisplayTexts.h"
#include "ui/WidgetPictures.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace lsn::authoring {
namespace {

AttachmentView viewOf(const AttachmentEntry& entry)
{
    const QString name =
        entry.name.isEmpty() ? QCoreApplication::translate("ObjectPanels", "未知") : entry.name;
    return {entry.id, entry.path, name, name, sizeText(entry.bytes)};
}

LinkPanelObject panelOf(const LinkEntry& entry)
{
    LinkPanelObject panel;
    panel.position = entry.position;
    panel.text = QStringLiteral("      ") + entry.caption;
    panel.textColour = entry.linkKind == 1 ? QColor(0, 0, 255) : QColor(0, 128, 128);
    panel.target = entry.target;
    panel.tag = entry.linkKind;
    panel.pictureName =
        entry.linkKind == 1 ? QStringLiteral("WEBLINK_1") : QStringLiteral("WEBLINK_2");
    panel.pictureHint = QCoreApplication::translate("ObjectPanels", "双击打开");
    return panel;
}

// Used for both painting the corner square and testing the press, so that what is seen is what can
// be grabbed.
constexpr int kCornerGrip = 10;
constexpr QSize kSmallestMovie{40, 30};

} // namespace

EditorAttachmentPanel::EditorAttachmentPanel(const AttachmentEntry& entry, ObjectServices services,
                                             QWidget* parent)
    : AttachmentPanel(viewOf(entry), std::move(services), parent), id_(entry.id),
      menu_(new QMenu(this))
{
    move(entry.position);
    QAction* open = menu_->addAction(QCoreApplication::translate("ObjectPanels", "打开附件"), this,
                                     [this] { openAttachment(); });
    open->setObjectName(QStringLiteral("open"));
    QAction* remove =
        menu_->addAction(QCoreApplication::translate("ObjectPanels", "删除附件"), this, [this] {
            if (deleteRequested)
                deleteRequested();
        });
    remove->setObjectName(QStringLiteral("delete"));
}

void EditorAttachmentPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Taken before the base class handles the release, so that nothing it does can disturb the
    // comparison. The callback runs only if the panel really changed place, and the new place
    // becomes the reference for the next release.
    const QPoint before = pressedPos_;
    AttachmentPanel::mouseReleaseEvent(event);
    if (moved && pos() != before)
        moved(pos());
    pressedPos_ = pos();
}

void EditorAttachmentPanel::contextMenuEvent(QContextMenuEvent* event)
{
    menu_->exec(event->globalPos());
}

EditorLinkPanel::EditorLinkPanel(const LinkEntry& entry, ObjectServices services, QWidget* parent)
    : LinkPanel(panelOf(entry), std::move(services), parent), key_(entry.key),
      close_(new QToolButton(this))
{
    close_->setText(QStringLiteral("×"));
    close_->setToolTip(QCoreApplication::translate("ObjectPanels", "取消"));
    close_->setAutoRaise(true);
    close_->setGeometry(width() - 16, 4, 14, 16);
    connect(close_, &QToolButton::clicked, this, [this] {
        if (closeRequested)
            closeRequested();
    });
}

// For kinds other than 1 the target is a page index written as text: "3" calls openPage(3), while
// an empty text, "abc" or "-1" returns false. There is no upper limit here, so openPage must cope
// with any index from 0 up.
bool EditorLinkPanel::activate()
{
    if (tag() == 1)
        return openTarget();
    bool ok = false;
    const int index = object().target.toInt(&ok);
    if (!ok || index < 0 || !openPage)
        return false;
    openPage(index);
    return true;
}

void EditorLinkPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        activate();
}

EditorMovieCover::EditorMovieCover(const MovieEntry& movie, ObjectServices services,
                                   QWidget* parent)
    : QWidget(parent), path_(movie.path), services_(std::move(services)), menu_(new QMenu(this)),
      playMode_(movie.playMode)
{
    setGeometry(movie.bounds);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(QCoreApplication::translate("ObjectPanels",
                                           "本机没有可以播放此动画的程序，点“播放”交给系统打开。"));
    menu_->addAction(QCoreApplication::translate("ObjectPanels", "播放"), this, [this] { play(); })
        ->setObjectName(QStringLiteral("play"));
    // Pausing belongs to the program that plays the movie.
    menu_->addAction(QCoreApplication::translate("ObjectPanels", "暂停"))->setEnabled(false);
    menu_
        ->addAction(QCoreApplication::translate("ObjectPanels", "删除"), this,
                    [this] {
                        hide();
                        if (deleteRequested)
                            deleteRequested();
                    })
        ->setObjectName(QStringLiteral("delete"));
    menu_
        ->addAction(QCoreApplication::translate("ObjectPanels", "移动位置"), this,
                    [this] { setResizing(true); })
        ->setObjectName(QStringLiteral("move"));
    QMenu* control = menu_->addMenu(QCoreApplication::translate("ObjectPanels", "播放控制"));
    clickToPlay_ =
        control->addAction(QCoreApplication::translate("ObjectPanels", "需要学生单击播放"), this,
                           [this] { setPlayMode(0); });
    autoPlay_ =
        control->addAction(QCoreApplication::translate("ObjectPanels", "课件打开时自动播放"), this,
                           [this] { setPlayMode(1); });
    clickToPlay_->setCheckable(true);
    autoPlay_->setCheckable(true);
    clickToPlay_->setChecked(playMode_ == 0);
    autoPlay_->setChecked(playMode_ == 1);
}

// Nothing is played inside the cover: the file goes to services_.open as a local URL, and its
// answer is passed on.
bool EditorMovieCover::play()
{
    return services_.open(QUrl::fromLocalFile(path_));
}

void EditorMovieCover::setResizing(bool on)
{
    resizing_ = on;
    setCursor(on ? Qt::SizeAllCursor : Qt::ArrowCursor);
    update();
}

// Qt flips a checkable action when it is clicked, so choosing the entry already ticked would clear
// it. Setting both ticks from the mode restores it and keeps the two exclusive. The callback runs
// even when the mode is the same as before.
void EditorMovieCover::setPlayMode(qint32 mode)
{
    playMode_ = mode;
    clickToPlay_->setChecked(mode == 0);
    autoPlay_->setChecked(mode == 1);
    if (playModeChanged)
        playModeChanged(mode);
}

void EditorMovieCover::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // A third of the shorter side, kept within 16 to 96: a 320 x 240 cover gets 80, a 40 x 30 one
    // gets 16 instead of 10.
    const int side = std::clamp(std::min(width(), height()) / 3, 16, 96);
    painter.drawPixmap((width() - side) / 2, (height() - side) / 2, pictures::playPicture(side));
    if (resizing_) {
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.fillRect(width() - kCornerGrip, height() - kCornerGrip, kCornerGrip, kCornerGrip,
                         Qt::white);
    }
}

// Global coordinates are stored because the widget moves under the pointer, which would shift
// local ones during the drag. The local position only decides between the two gestures: on a cover
// 200 wide and 100 high, a press from (190, 90) on resizes and any other moves.
void EditorMovieCover::mousePressEvent(QMouseEvent* event)
{
    if (!resizing_ || event->button() != Qt::LeftButton)
        return;
    grabbed_ = true;
    grabbedAt_ = event->globalPosition().toPoint();
    grabbedBounds_ = geometry();
    const QPoint at = event->position().toPoint();
    sizing_ = at.x() >= width() - kCornerGrip && at.y() >= height() - kCornerGrip;
}

void EditorMovieCover::mouseMoveEvent(QMouseEvent* event)
{
    if (!grabbed_)
        return;
    // Measured from the press each time, not from the last event, so the steps cannot add up to a
    // drift.
    const QPoint offset = event->globalPosition().toPoint() - grabbedAt_;
    // Each dimension is limited separately: 100 x 80 dragged by (-90, 10) would be 10 x 90 and
    // becomes 40 x 90.
    if (sizing_)
        resize((grabbedBounds_.size() + QSize(offset.x(), offset.y())).expandedTo(kSmallestMovie));
    else
        move(grabbedBounds_.topLeft() + offset);
}

void EditorMovieCover::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    // A press and release without a change reports nothing. The resizing mode stays on, so another
    // drag can follow.
    if (grabbed_ && boundsChanged && geometry() != grabbedBounds_)
        boundsChanged(geometry());
    grabbed_ = false;
    sizing_ = false;
}

void EditorMovieCover::contextMenuEvent(QContextMenuEvent* event)
{
    menu_->exec(event->globalPos());
}

LinkDialog::LinkDialog(QWidget* parent)
    : QDialog(parent), url_(new QLineEdit(this)), caption_(new QLineEdit(this))
{
    setWindowTitle(QCoreApplication::translate("ObjectPanels", "插入WEB超链接"));
    url_->setText(QStringLiteral("http://"));
    auto* form = new QFormLayout(this);
    form->addRow(QCoreApplication::translate("ObjectPanels", "网址："), url_);
    form->addRow(QCoreApplication::translate("ObjectPanels", "标题："), caption_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(QCoreApplication::translate("ObjectPanels", "确定"));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(QCoreApplication::translate("ObjectPanels", "取消"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(360, sizeHint().height());
}

QString LinkDialog::url() const
{
    return url_->text().trimmed();
}

// A caption of blanks counts as empty and is replaced by the address, so the link still has a text
// to show.
QString LinkDialog::caption() const
{
    const QString caption = caption_->text().trimmed();
    return caption.isEmpty() ? url() : caption;
}

} // namespace lsn::authoring
