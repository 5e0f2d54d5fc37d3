#include "ui/objects/AttachmentPanel.h"

#include "core/prompt/Prompter.h"
#include "ui/DisplayTexts.h"
#include "ui/WidgetPictures.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QToolTip>

namespace lsn {

namespace {

QString shownName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QCoreApplication::translate("AttachmentPanel", "未知") : trimmed;
}

// Falls back to the drawn document when the platform yields no picture for the file, so the panel
// has an icon in either case.
QPixmap iconFor(const QString& path)
{
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    const QPixmap pixmap = icon.pixmap(32, 32);
    return pixmap.isNull() ? pictures::documentIcon() : pixmap;
}

} // namespace

AttachmentView AttachmentView::of(const AttachmentObject& object)
{
    const QString name = shownName(object.caption);
    return {object.resId, object.path, name, name, sizeText(object.bytes)};
}

AttachmentView AttachmentView::of(const AttachmentPanelObject& object)
{
    // This kind of object supplies no resource id here, so resId is 0.
    return {0, object.path, shownName(object.name), object.path,
            QStringLiteral("(") + sizeText(object.bytes) + QStringLiteral(")")};
}

// Works through QSaveFile, which collects the data in a temporary file and puts it in place of the
// target only on commit(). Each early return therefore leaves an existing target as it was. The
// source is opened first, so an unreadable one ends the copy before the target is involved.
bool copyFileReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        // A file of 150,000 bytes arrives as 65,536, 65,536 and 18,928 bytes, then 0 marks the
        // end. An empty source gives an empty copy.
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (out.write(buffer, got) != got)
            return false;
    }
    return out.commit();
}

AttachmentPanel::AttachmentPanel(const AttachmentView& view, ObjectServices services,
                                 QWidget* parent)
    : QFrame(parent), view_(view), services_(std::move(services)), icon_(iconFor(view.path))
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 252, 232));
    colours.setColor(QPalette::WindowText, QColor(150, 140, 100));
    setPalette(colours);
    setToolTip(QCoreApplication::translate("AttachmentPanel", "双击查看附件"));
    setCursor(Qt::PointingHandCursor);
    resize(kSize);
}

bool AttachmentPanel::openAttachment()
{
    if (!QFileInfo::exists(view_.path))
        return false;
    // An attachment comes with the lesson, from whoever made it: one the
    // desktop would run rather than show is opened only when the user says so.
    if (!services_.locked() && mayRunCode(view_.path) &&
        !(services_.prompter &&
          services_.prompter->askYesNo(
              QCoreApplication::translate("AttachmentPanel",
                                          "附件“%1”是程序或脚本，打开它会在本机上运行"
                                          "其中的代码。确定要打开吗？\n只想保存请用“附"
                                          "件另存为...”。")
                  .arg(view_.name))))
        return false;
    return services_.open(QUrl::fromLocalFile(view_.path));
}

bool AttachmentPanel::saveAttachmentAs()
{
    if (!services_.askSavePath)
        return false;
    const QString target = services_.askSavePath(this, QFileInfo(view_.path).fileName());
    if (target.isEmpty())
        return false;
    if (copyFileReplacing(view_.path, target))
        return true;
    if (services_.prompter)
        services_.prompter->showMessage(
            QCoreApplication::translate("AttachmentPanel", "附件另存失败：") + target,
            MessageIcon::Warning);
    return false;
}

// Shared by paintEvent and the tool tip test in event(), so the hint's area matches the painted
// name. At 200 x 44 it is 152 x 18 at (44, 4), and the size text takes the 18 rows from y 22.
QRect AttachmentPanel::nameRect() const
{
    return {44, 4, width() - 48, height() / 2 - 4};
}

void AttachmentPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(6, (height() - icon_.height()) / 2, icon_);
    const QRect name = nameRect();
    const QRect size(name.left(), name.bottom() + 1, name.width(), height() - name.bottom() - 5);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::black);
    // Eliding in the middle keeps the end of a long name, and with it the file extension, visible.
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(bold).elidedText(view_.name, Qt::ElideMiddle, name.width()));
    painter.setFont(font());
    painter.setPen(QColor(90, 90, 90));
    painter.drawText(size, Qt::AlignLeft | Qt::AlignVCenter, view_.size);
}

bool AttachmentPanel::event(QEvent* event)
{
    // The name has a hint of its own: the name or the file's full path.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (nameRect().contains(help->pos())) {
            // Passing the rectangle makes the hint vanish once the mouse leaves the name.
            // Returning true keeps QFrame from showing the panel's general hint instead.
            QToolTip::showText(help->globalPos(), view_.nameHint, this, nameRect());
            return true;
        }
    }
    return QFrame::event(event);
}

void AttachmentPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressedAt_ = event->position().toPoint();
    raise();
}

void AttachmentPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !(event->buttons() & Qt::LeftButton))
        return;
    // pressedAt_ is in the panel's own coordinates, and the panel moves under the mouse, so each
    // offset is only what remains to catch up. Pressed at x 10 with the mouse now at 25, it moves
    // 15 and the mouse is at 10 again. The start distance counts only until dragging begins;
    // otherwise small steps would be swallowed.
    const QPoint offset = event->position().toPoint() - pressedAt_;
    if (!dragging_ && offset.manhattanLength() < QApplication::startDragDistance())
        return;
    dragging_ = true;
    move(pos() + offset);
}

void AttachmentPanel::mouseReleaseEvent(QMouseEvent* event)
{
    pressed_ = false;
    dragging_ = false;
    QFrame::mouseReleaseEvent(event);
}

void AttachmentPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class would treat a double-click as another press; leaving it out means the second
    // click does not start a drag.
    if (event->button() == Qt::LeftButton)
        openAttachment();
}

void AttachmentPanel::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QCoreApplication::translate("AttachmentPanel", "打开附件"), this,
                   [this] { openAttachment(); });
    menu.addAction(QCoreApplication::translate("AttachmentPanel", "附件另存为..."), this,
                   [this] { saveAttachmentAs(); });
    menu.exec(event->globalPos());
}

} // namespace lsn
