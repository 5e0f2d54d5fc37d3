/*
 * Shows the sections of a lesson as a column of entries painted by a delegate of its own. The
 * widget's setters store name, duration, state and picture in the list items under the roles
 * below, and the delegate reads them back whenever an entry is painted, so no second copy has to
 * be kept in step. A section's index is its row. setSections rebuilds the items, so states,
 * previews and the selection have to be set after it. Clicks leave as sectionActivated, while keys
 * are left to the parent widgets.
 */
#include "ui/SectionListWidget.h"

#include "ui/DisplayTexts.h"
#include "ui/WidgetPictures.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace lsn {

namespace {

// StatusRole holds the same text as the tool tip so that section() can hand it back; the delegate
// does not read it. PreviewRole stays unset until setSectionPreview, and an unset role reads as a
// null image.
enum Role {
    DurationRole = Qt::UserRole,
    AvailableRole,
    StatusRole,
    PreviewRole,
};

// The same blue as the selected outline in pictures::pageImage. paintPreview repeats that
// picture's other card colours too, so change them together or the two kinds of card will differ.
const QColor kSelectedBand(49, 105, 198);

// Paints one entry: picture, mark and duration over white, the name in a
// band along the bottom.
class SectionDelegate : public QStyledItemDelegate
{
public:
    explicit SectionDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

    // One size for the whole list, as setUniformItemSizes requires: the view measures one entry
    // and reuses the result.
    QSize sizeHint(const QStyleOptionViewItem& /*option*/,
                   const QModelIndex& /*index*/) const override
    {
        return {SectionListWidget::kPreferredWidth, SectionListWidget::kEntryHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The view passes one painter from entry to entry, so pen, font and hints are restored at
        // the end. Painting runs back to front: card, mark and duration, name band, focus frame.
        // An unavailable section gets no card or duration, but its stored preview stays in the
        // item and appears once it becomes available.
        painter->save();
        const QRect entry = option.rect;
        const QRect inner = entry.adjusted(3, 1, -3, -1);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const bool available = index.data(AvailableRole).toBool();
        painter->fillRect(entry, Qt::white);

        if (available) {
            const QImage preview = index.data(PreviewRole).value<QImage>();
            if (preview.isNull())
                paintCard(painter, entry, selected);
            else
                paintPreview(painter, entry, selected, preview);
            painter->drawPixmap(inner.topLeft(), pictures::pageOk());
            const QFont font = option.font;
            painter->setFont(font);
            painter->setPen(Qt::black);
            // The mark is 16 pixels wide, so an offset of 18 leaves a gap of 2 before the text.
            const QPoint corner = inner.topLeft() + QPoint(18, 7);
            painter->drawText(
                QRect(corner, QSize(inner.right() - corner.x(), QFontMetrics(font).height())),
                Qt::AlignLeft | Qt::AlignTop,
                hoursMinutesSeconds(index.data(DurationRole).toLongLong()));
        } else {
            painter->drawPixmap(inner.topLeft(), pictures::pageCancel());
        }
        paintNameBand(painter, option, inner, selected, index.data(Qt::DisplayRole).toString());

        if (option.state.testFlag(QStyle::State_HasFocus)) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = inner;
            focus.backgroundColor = Qt::white;
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter,
                                                  option.widget);
        }
        painter->restore();
    }

private:
    static void paintCard(QPainter* painter, const QRect& entry, bool selected)
    {
        const QPixmap picture = pictures::pageImage(selected);
        painter->drawPixmap(entry.left() + (entry.width() - picture.width()) / 2, entry.top() + 2,
                            picture);
    }

    // The section's own page on a card of the shared card's size, right
    // aligned so that the mark and the duration stay readable on its left.
    static void paintPreview(QPainter* painter, const QRect& entry, bool selected,
                             const QImage& preview)
    {
        // Covers the place where paintCard puts the shared card. In a 150-pixel entry at the
        // origin the card's outline runs from 5.5 to 144.5; the half pixels keep a one-pixel
        // antialiased line sharp.
        const QRectF card(entry.left() + (entry.width() - pictures::kPageImageWidth) / 2 + 0.5,
                          entry.top() + 2.5, pictures::kPageImageWidth - 1,
                          pictures::kPageImageHeight - 1);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(selected ? kSelectedBand : QColor(190, 198, 210));
        painter->setBrush(selected ? QColor(228, 238, 255) : QColor(246, 248, 251));
        painter->drawRoundedRect(card, 5, 5);
        painter->setRenderHint(QPainter::Antialiasing, false);
        const QSize box = SectionListWidget::kPreviewSize;
        // Width and height are limited separately and a smaller picture is not enlarged, so a
        // picture keeps its proportions only if it already fits the box.
        const QSize size = preview.size().boundedTo(box);
        // In the same 150-pixel entry a full 132 x 54 picture lands at (9, 6), four pixels inside
        // the card; one 100 wide starts at x 41, with its right edge unchanged.
        const QPoint at(int(card.right()) - (pictures::kPageImageWidth - box.width()) / 2 -
                            size.width() + 1,
                        int(card.top()) + (pictures::kPageImageHeight - size.height()) / 2);
        painter->drawImage(QRect(at, size), preview);
        painter->setPen(selected ? kSelectedBand : QColor(160, 168, 180));
        painter->setBrush(Qt::NoBrush);
        // drawRect covers one pixel more than the rectangle's size, so this frame lies just
        // outside the picture on all four sides.
        painter->drawRect(QRect(at, size).adjusted(-1, -1, 0, 0));
    }

    static void paintNameBand(QPainter* painter, const QStyleOptionViewItem& option,
                              const QRect& inner, bool selected, const QString& name)
    {
        QFont font = option.font;
        font.setBold(selected);
        // Measured with the font as drawn: bold is usually wider, and eliding by the normal font
        // could let a selected name overrun the band.
        const QFontMetrics metrics(font);
        const int height = metrics.height() + 4;
        // bottom() is the last row inside the rectangle, hence the + 1. With a font 16 high the
        // band takes the last 20 rows of inner.
        const QRect band(inner.left(), inner.bottom() - height + 1, inner.width(), height);
        painter->fillRect(band, selected ? kSelectedBand : option.palette.color(QPalette::Button));
        painter->setFont(font);
        painter->setPen(selected ? Qt::white : Qt::black);
        painter->drawText(band, Qt::AlignCenter,
                          metrics.elidedText(name, Qt::ElideRight, band.width() - 4));
    }
};

} // namespace

SectionListWidget::SectionListWidget(QWidget* parent) : QListWidget(parent)
{
    // setItemDelegate does not take ownership; the parent given here deletes the delegate.
    setItemDelegate(new SectionDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus);
    setSpacing(0);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    // clicked comes from the mouse alone, so setCurrent does not come back as sectionActivated. A
    // click on the entry already selected is reported again.
    connect(this, &QListWidget::clicked, this,
            [this](const QModelIndex& index) { emit sectionActivated(index.row()); });
}

void SectionListWidget::setSections(const std::vector<SectionEntry>& sections)
{
    // Keeps the list's own signals quiet during the rebuild; the model's signals still reach the
    // view. Clearing also drops the previews and the current row.
    const QSignalBlocker quiet(this);
    clear();
    for (const SectionEntry& entry : sections) {
        auto* item = new QListWidgetItem(entry.name, this);
        item->setData(DurationRole, entry.durationMs);
        item->setData(AvailableRole, entry.available);
        item->setData(StatusRole, entry.status);
        item->setToolTip(entry.status);
    }
}

SectionEntry SectionListWidget::section(int index) const
{
    const QListWidgetItem* entry = item(index);
    // An index out of range gives a default entry, whose `available` is true; compare with
    // sectionCount() to tell it from a real one.
    if (!entry)
        return {};
    return {entry->text(), entry->data(DurationRole).toInt(), entry->data(AvailableRole).toBool(),
            entry->data(StatusRole).toString()};
}

void SectionListWidget::setSectionState(int index, bool available, const QString& status)
{
    QListWidgetItem* entry = item(index);
    if (!entry)
        return;
    entry->setData(AvailableRole, available);
    entry->setData(StatusRole, status);
    entry->setToolTip(status);
}

void SectionListWidget::setSectionPreview(int index, const QImage& preview)
{
    if (QListWidgetItem* entry = item(index))
        entry->setData(PreviewRole, preview);
}

QImage SectionListWidget::sectionPreview(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->data(PreviewRole).value<QImage>() : QImage();
}

void SectionListWidget::setCurrent(int index)
{
    // An index past the end clears the selection just as -1 does, for instance 5 in a list of
    // five.
    if (index < 0 || index >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(index);
    scrollToItem(item(index));
}

QSize SectionListWidget::sizeHint() const
{
    // Room for four entries, with the scroll bar's width added so that its appearance does not
    // narrow them.
    return {kPreferredWidth + frameWidth() * 2 + verticalScrollBar()->sizeHint().width(),
            kEntryHeight * 4};
}

void SectionListWidget::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
}

void SectionListWidget::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
}

// The base class would jump to the entry whose name starts with the typed letters.
void SectionListWidget::keyboardSearch(const QString& /*search*/) {}

} // namespace lsn
