#include "apps/player/widgets/SectionChooser.h"

#include "ui/SectionListWidget.h"
#include "ui/WidgetPictures.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace lsn {

namespace {

// Every icon has the preview box's size, so the grid stays even whatever
// the page's shape.
QIcon boxed(const QImage& picture)
{
    const QSize box = SectionListWidget::kPreviewSize;
    QPixmap pixmap(box);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Pictures are only ever scaled down; a small one keeps its size and is centred. Were the box
    // 100 by 80, a picture of 200 by 100 would become 100 by 50 and be drawn at (0, 15).
    const QImage fitted =
        picture.size().width() <= box.width() && picture.size().height() <= box.height()
            ? picture
            : picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QPoint at((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2);
    painter.drawImage(at, fitted);
    painter.setPen(QColor(160, 168, 180));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // it is shrunk by one to keep the frame on the picture.
    painter.drawRect(QRect(at, fitted.size()).adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

SectionChooser::SectionChooser(const std::vector<Section>& sections, int current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SectionChooser"));
    setWindowTitle(QCoreApplication::translate("SectionChooser", "选择小节"));
    card_ = boxed(pictures::pageImage(false).toImage());

    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("SectionFilter"));
    filter_->setPlaceholderText(
        QCoreApplication::translate("SectionChooser", "输入编号或标题筛选"));
    filter_->setClearButtonEnabled(true);
    filter_->installEventFilter(this);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("SectionGrid"));
    list_->setViewMode(QListView::IconMode);
    list_->setResizeMode(QListView::Adjust);
    list_->setMovement(QListView::Static);
    list_->setWrapping(true);
    list_->setUniformItemSizes(true);
    list_->setIconSize(SectionListWidget::kPreviewSize);
    list_->setGridSize(SectionListWidget::kPreviewSize + QSize(24, 44));
    list_->setWordWrap(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& section = sections[i];
        auto* item =
            new QListWidgetItem(section.preview.isNull() ? card_ : boxed(section.preview),
                                QStringLiteral("%1  %2").arg(i + 1).arg(section.title), list_);
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setData(Qt::UserRole + 1, section.title);
        item->setToolTip(section.title);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(list_);
    resize(720, 520);

    connect(filter_, &QLineEdit::textChanged, this, &SectionChooser::applyFilter);
    connect(filter_, &QLineEdit::returnPressed, this, [this] { choose(list_->currentItem()); });
    connect(list_, &QListWidget::itemActivated, this, &SectionChooser::choose);

    if (QListWidgetItem* item = list_->item(current)) {
        list_->setCurrentItem(item);
        list_->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
    filter_->setFocus();
}

void SectionChooser::setPreview(int index, const QImage& preview)
{
    if (QListWidgetItem* item = list_->item(index))
        item->setIcon(preview.isNull() ? card_ : boxed(preview));
}

void SectionChooser::setFilter(const QString& text)
{
    filter_->setText(text);
}

// A number shows the sections whose number starts with it; any text also
// those whose title holds it.
void SectionChooser::applyFilter(const QString& text)
{
    const QString wanted = text.trimmed();
    bool isNumber = false;
    // Only whether the text is a number matters; the value is dropped, because the match is on
    // digits.
    wanted.toInt(&isNumber);
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        // With twelve sections, "1" shows 1, 10, 11 and 12, plus any section with a "1" in its
        // title. "01" matches no number, as the digits are compared as text.
        const bool shown =
            wanted.isEmpty() || (isNumber && QString::number(row + 1).startsWith(wanted)) ||
            item->data(Qt::UserRole + 1).toString().contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    QListWidgetItem* current = list_->currentItem();
    // The current item is kept while it is still visible; otherwise the first visible one takes
    // over, so Enter has a target. With no match, first is null and the current item is cleared.
    if (!current || current->isHidden())
        list_->setCurrentItem(first);
}

std::vector<int> SectionChooser::shownSections() const
{
    std::vector<int> shown;
    for (int row = 0; row < list_->count(); ++row)
        if (!list_->item(row)->isHidden())
            shown.push_back(row);
    return shown;
}

int SectionChooser::highlighted() const
{
    const QListWidgetItem* item = list_->currentItem();
    // A hidden item does not count, in line with choose, which ignores it.
    return item && !item->isHidden() ? list_->row(item) : -1;
}

void SectionChooser::choose(QListWidgetItem* item)
{
    if (!item || item->isHidden())
        return;
    const int index = list_->row(item);
    // The dialog is hidden before the signal goes out, so receivers run with the chooser already
    // closed.
    accept();
    emit sectionChosen(index);
}

// The arrows and page keys move through the grid while the filter keeps
// the typing.
bool SectionChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The event goes straight to the list, so focus stays in the filter. Left and Right
            // are not forwarded, as they move the text cursor.
            QCoreApplication::sendEvent(list_, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lsn
