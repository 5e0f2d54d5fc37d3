#include "apps/authoring/pages/PageListPanel.h"

#include "apps/authoring/pages/LessonDocument.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace lsn::authoring {

namespace {

// Item data written by rebuild and the entryChanged handler and read back in paint.
enum Role { ThumbnailRole = Qt::UserRole + 1, RecordedRole };

// The colour of a selected entry's band (0x00BBGGRR 13003057).
const QColor kSelectedBand(0x31, 0x69, 0xC6);

// Drawn on the first call and kept; the copies returned share its pixels.
QImage defaultThumbnail()
{
    static const QImage picture = [] {
        QImage image(100, 75, QImage::Format_RGB32);
        image.fill(QColor(240, 240, 240));
        QPainter painter(&image);
        painter.setPen(QColor(180, 180, 180));
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
        painter.drawLine(0, 0, image.width() - 1, image.height() - 1);
        painter.drawLine(0, image.height() - 1, image.width() - 1, 0);
        return image;
    }();
    return picture;
}

// The "recorded" mark: a green tick on a round badge.
QImage recordedMark()
{
    static const QImage mark = [] {
        QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(30, 150, 60));
        painter.drawEllipse(QRectF(1, 1, 18, 18));
        painter.setPen(QPen(Qt::white, 2.5));
        painter.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(9, 14), QPointF(15, 6)}));
        return image;
    }();
    return mark;
}

class PageItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width follows the view and the height is fixed, so the entries measure alike;
    // setUniformItemSizes in the panel relies on that.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), PageListPanel::kItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        painter->save();
        const QRect item = option.rect;
        painter->fillRect(item, Qt::white);
        const QRect inset = item.adjusted(3, 1, -3, -1);
        QImage thumbnail = index.data(ThumbnailRole).value<QImage>();
        if (thumbnail.isNull())
            thumbnail = defaultThumbnail();
        const QPoint at = inset.topLeft() + QPoint(-1, 2);
        painter->drawImage(at, thumbnail);
        // A frame, so that a white page still shows where it ends.
        painter->setPen(QColor(190, 190, 190));
        painter->drawRect(QRect(at, thumbnail.size()).adjusted(0, 0, -1, -1));
        if (index.data(RecordedRole).toBool())
            painter->drawImage(inset.topLeft() + QPoint(-8, 33), recordedMark());

        const bool selected = option.state & QStyle::State_Selected;
        QFont font = option.font;
        font.setBold(selected);
        painter->setFont(font);
        // The band is the font height plus 4 and ends on the inset's last row. In an entry 110
        // high with a font height of 16, the inset spans rows 1 to 108 and the band 89 to 108. A
        // thumbnail 100 pixels tall reaches row 102, so the band must be painted after it.
        const int band = QFontMetrics(font).height() + 4;
        const QRect text(inset.left(), inset.bottom() - band + 1, inset.width(), band);
        painter->fillRect(text, selected ? kSelectedBand : option.palette.button().color());
        painter->setPen(selected ? Qt::white : Qt::black);
        // Measured with the font that is drawn, as bold text runs wider. An entry 130 wide leaves
        // 124 for the band and 120 for the name.
        const QString name = QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(),
                                                           Qt::ElideRight, text.width() - 4);
        painter->drawText(text, Qt::AlignCenter, name);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(Qt::gray, 1, Qt::DotLine));
            painter->drawRect(item.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

} // namespace

PageListPanel::PageListPanel(LessonDocument& document, QWidget* parent)
    : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("panelPagesRight"));
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("lbPagesCaption"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("lbPagesList"));
    // The view does not own its delegate; the parent frees it together with the list.
    list_->setItemDelegate(new PageItemDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumWidth(130);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption_);
    layout->addWidget(list_);

    // A click, or the arrow keys: the page follows the highlight. (The
    // document's own changes move the highlight with signals blocked.)
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit pageClicked(list_->row(item)); });
    // Clicking another row raises this signal as well as itemClicked, so pageClicked can come
    // twice for one click and its receiver must accept a page that is already current. Row -1
    // means no current row and is not passed on.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            emit pageClicked(row);
    });
    connect(&document_, &LessonDocument::pagesChanged, this, &PageListPanel::rebuild);
    connect(&document_, &LessonDocument::currentChanged, this, &PageListPanel::showCurrent);
    // The index is checked against both the list and the document, as either may lack it. The name
    // is not refreshed here; rebuild sets it.
    connect(&document_, &LessonDocument::entryChanged, this, [this](int index) {
        QListWidgetItem* item = list_->item(index);
        if (!item || !document_.contains(index))
            return;
        item->setData(ThumbnailRole, document_.entry(index).thumbnail);
        item->setData(RecordedRole, document_.entry(index).recorded);
    });
    rebuild();
}

QString PageListPanel::caption() const
{
    return caption_->text();
}

int PageListPanel::selectedRow() const
{
    return list_->currentRow();
}

void PageListPanel::rebuild()
{
    caption_->setText(
        QCoreApplication::translate("PageListPanel", "小节列表(%1)").arg(document_.count()));
    const QSignalBlocker blocker(list_);
    while (list_->count() > document_.count())
        delete list_->takeItem(list_->count() - 1);
    while (list_->count() < document_.count())
        list_->addItem(new QListWidgetItem());
    for (int i = 0; i < document_.count(); ++i) {
        const PageEntry& entry = document_.entry(i);
        QListWidgetItem* item = list_->item(i);
        item->setText(entry.name);
        item->setData(ThumbnailRole, entry.thumbnail);
        item->setData(RecordedRole, entry.recorded);
    }
    showCurrent();
}

void PageListPanel::showCurrent()
{
    // Under rebuild the signals are blocked already; this blocker restores the state it found, so
    // they stay blocked there.
    const QSignalBlocker blocker(list_);
    if (document_.contains(document_.current()))
        list_->setCurrentRow(document_.current());
    else
        list_->clearSelection();
}

} // namespace lsn::authoring
