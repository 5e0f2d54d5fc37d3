#include "apps/player/notes/NoteCanvas.h"

#include "apps/player/notes/PlayerNotes.h"
#include "core/notes/NoteTools.h"
#include "ui/PageView.h"

#include <QCoreApplication>
#include <QFontDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabletEvent>

namespace lsn::player {

namespace {

// Paints the previews over the page, in page pixels scaled as the page is
// shown; lets every mouse event through.
class Overlay : public QWidget
{
public:
    Overlay(PageView* view, PlayerNotes& notes, const QRect* dragged)
        : QWidget(view), view_(view), notes_(notes), tools_(notes.tools()), dragged_(dragged)
    {
        setObjectName(QStringLiteral("noteOverlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        view->installEventFilter(this);
        resize(view->size());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            resize(static_cast<QWidget*>(watched)->size());
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        // The replay's worker owns the tools' drawing state until it is done.
        if (notes_.replaying())
            return;
        QPainter painter(this);
        painter.scale(view_->scale(), view_->scale());
        if (auto line = tools_.preview())
            paintNoteLine(painter, *line);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, false);
        auto frame = [&](const QRect& r) {
            if (r.isEmpty())
                return;
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        };
        frame(tools_.selectionFrame());
        frame(dragged_->isEmpty() ? tools_.liftedRect() : *dragged_);
    }

private:
    PageView* view_;
    PlayerNotes& notes_;
    NoteTools& tools_;
    const QRect* dragged_;
};

// A tablet's pressure 0..1 as the normal pressure of the pen (0..1023) the
// tool divisors expect.
int normalPressure(qreal pressure)
{
    // The fraction is cut off: 0.5 gives 511, and only full pressure gives 1023.
    return int(std::clamp(pressure, 0.0, 1.0) * 1023);
}

} // namespace

NoteCanvas::NoteCanvas(PageView* view, PlayerNotes& notes, QObject* parent)
    : QObject(parent), view_(view), notes_(notes)
{
    overlay_ = new Overlay(view, notes, &regionRect_);
    view_->installEventFilter(this);
    view_->setMouseTracking(false);
}

void NoteCanvas::refresh()
{
    // An opened text box raises itself, so the overlay is put back on top; it lets mouse events
    // through, so the box can still be clicked.
    overlay_->raise();
    overlay_->update();
}

QPlainTextEdit* NoteCanvas::textBox() const
{
    return text_ && !text_->isHidden() ? text_ : nullptr;
}

bool NoteCanvas::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view_)
        return false;
    switch (event->type()) {
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        // The pressure only; the mouse events Qt makes from the tablet draw.
        notes_.tools().setPressure(normalPressure(static_cast<QTabletEvent*>(event)->pressure()));
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return mouse(event);
    default:
        return false;
    }
}

bool NoteCanvas::mouse(QEvent* event)
{
    auto* e = static_cast<QMouseEvent*>(event);
    const QPoint at = view_->toPage(e->position().toPoint());
    NoteTools& tools = notes_.tools();
    const bool left = e->button() == Qt::LeftButton || (e->buttons() & Qt::LeftButton);
    if (!left)
        return false;
    // The section's notes are still being laid: nothing is drawn over them
    // until they are (the pointer still scrolls the page).
    if (notes_.replaying())
        return tools.tool() != NoteTool::Pointer;
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        if (tools.liftedRect().isValid()) {
            commit();
            return true;
        }
        return false;
    case QEvent::MouseButtonPress: {
        const QRect lifted = tools.liftedRect();
        if (tools.tool() == NoteTool::Pointer && lifted.contains(at)) {
            movingRegion_ = true;
            grab_ = at - lifted.topLeft();
            regionRect_ = lifted;
            return true;
        }
        if (tools.tool() == NoteTool::Text) {
            commitText();
            openTextBox(at);
            return true;
        }
        if (tools.tool() == NoteTool::Pointer)
            return false;
        tools.press(at);
        break;
    }
    case QEvent::MouseMove:
        if (movingRegion_) {
            regionRect_.moveTopLeft(at - grab_);
            tools.moveRegion(regionRect_);
            break;
        }
        if (!tools.dragging())
            return false;
        tools.move(at);
        break;
    case QEvent::MouseButtonRelease:
        if (movingRegion_) {
            movingRegion_ = false;
            regionRect_ = QRect();
            break;
        }
        if (!tools.dragging())
            return false;
        tools.release(at);
        break;
    default:
        return false;
    }
    refresh();
    emit drawn();
    return true;
}

void NoteCanvas::openTextBox(QPoint at)
{
    if (!text_) {
        text_ = new QPlainTextEdit(view_);
        text_->setObjectName(QStringLiteral("noteTextBox"));
        text_->setFrameShape(QFrame::Box);
        text_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(text_, &QWidget::customContextMenuRequested, this, &NoteCanvas::textMenu);
        // The box grows with its text.
        connect(text_, &QPlainTextEdit::textChanged, this, [box = text_] {
            const QFontMetrics metrics(box->font());
            const QSize needed = metrics.size(0, box->toPlainText()) + QSize(16, 12);
            box->resize(std::max(needed.width(), 50), std::max(needed.height(), 30));
        });
    }
    // Typed in the page colour's inverse over the page colour, size 11.
    const QColor page = QColor::fromRgb(qRgb(int(notes_.pageColorValue() & 0xFF),
                                             int(notes_.pageColorValue() >> 8 & 0xFF),
                                             int(notes_.pageColorValue() >> 16 & 0xFF)));
    const QColor ink(255 - page.red(), 255 - page.green(), 255 - page.blue());
    QPalette palette = text_->palette();
    palette.setColor(QPalette::Base, page);
    palette.setColor(QPalette::Text, ink);
    text_->setPalette(palette);
    QFont font = text_->font();
    font.setPointSize(11);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    text_->setFont(font);
    text_->clear();
    text_->setGeometry(QRect(view_->fromPage(at), QSize(50, 30)));
    text_->show();
    text_->raise();
    text_->setFocus();
}

void NoteCanvas::textMenu(const QPoint& pos)
{
    QMenu menu;
    QFont font = text_->font();
    menu.addAction(QCoreApplication::translate("NoteCanvas", "字体设置"), [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, text_->font(), text_);
        if (ok)
            text_->setFont(chosen);
    });
    auto flag = [&](const QString& caption, bool on, auto set) {
        QAction* a = menu.addAction(caption, [this, set, on] {
            QFont f = text_->font();
            (f.*set)(!on);
            text_->setFont(f);
        });
        a->setCheckable(true);
        a->setChecked(on);
    };
    flag(QCoreApplication::translate("NoteCanvas", "加粗"), font.bold(), &QFont::setBold);
    flag(QCoreApplication::translate("NoteCanvas", "倾斜"), font.italic(), &QFont::setItalic);
    flag(QCoreApplication::translate("NoteCanvas", "下划线"), font.underline(),
         &QFont::setUnderline);
    menu.addSeparator();
    menu.addAction(QCoreApplication::translate("NoteCanvas", "复制"), text_, &QPlainTextEdit::copy);
    menu.addAction(QCoreApplication::translate("NoteCanvas", "剪切"), text_, &QPlainTextEdit::cut);
    menu.addAction(QCoreApplication::translate("NoteCanvas", "粘贴"), text_,
                   &QPlainTextEdit::paste);
    menu.addSeparator();
    menu.addAction(QCoreApplication::translate("NoteCanvas", "确定"), [this] { commit(); });
    menu.addAction(QCoreApplication::translate("NoteCanvas", "取消"), [this] {
        text_->clear();
        text_->hide();
    });
    menu.exec(text_->mapToGlobal(pos));
}

void NoteCanvas::commitText()
{
    if (!text_ || text_->isHidden())
        return;
    const QString typed = text_->toPlainText();
    if (!typed.trimmed().isEmpty()) {
        const QFont font = text_->font();
        NoteText record;
        record.bold = font.bold();
        record.italic = font.italic();
        record.underline = font.underline();
        record.color = colorValue(text_->palette().color(QPalette::Text));
        record.size = font.pointSize() > 0 ? font.pointSize() : 11;
        record.fontName = font.family();
        record.text = QString(typed).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        const QPoint at = view_->toPage(text_->pos());
        record.x = qint16(at.x());
        record.y = qint16(at.y());
        notes_.finishReplay();
        notes_.tools().commitText(record, notes_.pageColorValue());
    }
    text_->clear();
    text_->hide();
}

void NoteCanvas::pasteText(const QString& text)
{
    // The pasted text goes through the box so that it gets the same colour, font and record as
    // typed text. Whatever was being typed is committed first, since opening the box clears it.
    commitText();
    openTextBox(QPoint(20, 20));
    text_->setPlainText(text);
    commitText();
    refresh();
    emit drawn();
}

void NoteCanvas::commit()
{
    // Nothing of the user's is pending while notes are laid: their input
    // waits for the replay.
    if (notes_.replaying())
        return;
    notes_.tools().commit();
    commitText();
    movingRegion_ = false;
    regionRect_ = QRect();
    refresh();
    emit drawn();
}

} // namespace lsn::player
