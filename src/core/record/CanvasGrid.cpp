// The editor's page grid: lines on the page colour layer, below everything
// else the page shows, so the ink and the erased parts of it keep to the
// grid the teacher writes on. The player never sees it.
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/record/DrawCanvas.h"

#include <QPainter>

namespace lsn {
namespace {

constexpr int kPageColourTag = -5;

// Grid lines that show on a light page and on a dark one.
QColor gridColour(const QColor& page)
{
    return page.lightness() > 128 ? page.darker(125) : page.lighter(160);
}

} // namespace

void DrawCanvas::setPageGrid(QSize cell)
{
    if (cell.width() <= 0 || cell.height() <= 0)
        cell = QSize();
    if (cell == gridCell_)
        return;
    gridCell_ = cell;
    placeGrid();
}

void DrawCanvas::placeGrid()
{
    PageSurface& surface = painter_.surface();
    const PageSurface::Guard guard = surface.lock();
    surface.deleteByTag(kPageColourTag);
    const QSize size = surface.size();
    surface.addDamage(QRect(QPoint(0, 0), size));
    if (gridCell_.isEmpty() || size.isEmpty())
        return;
    const QColor page = surface.pageColor();
    // Key mode with the page colour as key: only the lines cover what is below.
    Layer* layer = surface.tryCreateLayer(kPageColourTag, size, QRectF(QPointF(0, 0), QSizeF(size)),
                                          DrawMode::Key);
    if (!layer || layer->image().isNull())
        return;
    layer->image().fill(page.rgba());
    layer->setKey(page.rgba());
    {
        QPainter painter(&layer->image());
        painter.setPen(gridColour(page));
        for (int x = gridCell_.width(); x < size.width(); x += gridCell_.width())
            painter.drawLine(x, 0, x, size.height() - 1);
        for (int y = gridCell_.height(); y < size.height(); y += gridCell_.height())
            painter.drawLine(0, y, size.width() - 1, y);
    }
    surface.sendToBack(layer);
}

} // namespace lsn
