#pragma once

#include "core/notes/NotePlayer.h"
#include "core/raster/PageSurface.h"

#include <QColor>
#include <memory>

namespace lsn::test {

// A page with a note layer as the player sets one up: keyed on the page
// colour and filled with it.
struct NoteSurface
{
    explicit NoteSurface(QSize size = QSize(400, 300), QColor page = Qt::white)
    {
        surface.reset(size, page);
        layer = surface.createLayer(0, size, QRectF(QPointF(0, 0), QSizeF(size)), DrawMode::Key);
        layer->image().fill(page.rgba());
        layer->setKey(layer->image().pixel(0, 0));
        player = std::make_unique<NotePlayer>(surface);
    }
    QImage notes() const
    {
        const PageSurface::Guard guard = surface.lock();
        return layer->image().copy();
    }

    PageSurface surface;
    Layer* layer = nullptr;
    std::unique_ptr<NotePlayer> player;
};

} // namespace lsn::test
