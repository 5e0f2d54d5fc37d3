/*
 * Draws each picture from scratch with QPainter on a transparent pixmap and returns it by value,
 * keeping no state between calls. The public functions share a few helpers: one for the empty
 * pixmap, two that together form a sheet with a folded corner, and one for the round marks. Since
 * they produce QPixmaps, they need a running GUI application. Many coordinates end in .5 so that
 * thin antialiased outlines fall on pixel centres and stay sharp.
 */
#include "ui/WidgetPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace lsn::pictures {

namespace {

// A new QPixmap has undefined contents, so it is filled before anything is painted on it.
QPixmap transparentPixmap(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A sheet with its top-right corner folded over.
QPainterPath sheetOutline(const QRectF& r, qreal fold)
{
    // Starts at the top left and runs clockwise, cutting the top-right corner diagonally. For the
    // sheet in pageImage, whose right edge is 131.5 and top 6.5, a fold of 9 cuts from (122.5,
    // 6.5) to (131.5, 15.5).
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

// Adds the triangle whose long side is the cut made by sheetOutline, so both need the same
// rectangle and fold. The outline uses the pen the caller has set.
void drawFold(QPainter& p, const QRectF& r, qreal fold)
{
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    p.fillPath(corner, QColor(214, 220, 228));
    p.drawPath(corner);
}

QPixmap roundMark(const QColor& fill, bool tick)
{
    QPixmap pixmap = transparentPixmap(16, 16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(fill.darker(130));
    p.setBrush(fill);
    // The half-pixel inset leaves room for the outline, which would otherwise be clipped at the
    // pixmap's edge.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (tick) {
        const QPointF points[] = {{4.0, 8.5}, {7.0, 11.5}, {12.0, 5.0}};
        p.drawPolyline(points, 3);
    } else {
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    }
    return pixmap;
}

} // namespace

QPixmap pageImage(bool selected)
{
    // A card the width of an entry: the mark and the duration are drawn over
    // its empty top-left part, a page with ink sits on its right.
    QPixmap pixmap = transparentPixmap(kPageImageWidth, kPageImageHeight);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(0.5, 0.5, kPageImageWidth - 1, kPageImageHeight - 1);
    p.setPen(selected ? QColor(49, 105, 198) : QColor(190, 198, 210));
    p.setBrush(selected ? QColor(228, 238, 255) : QColor(246, 248, 251));
    p.drawRoundedRect(card, 5, 5);

    // Spans x 93.5 to 131.5 and y 6.5 to 56.5 on the 140 x 62 card, leaving the left two thirds
    // free.
    const QRectF sheet(kPageImageWidth - 46.5, 6.5, 38, 50);
    const qreal fold = 9;
    // The shadow is the same outline moved by (2, 2) and has to come before the sheet that covers
    // most of it.
    p.fillPath(sheetOutline(sheet.translated(2, 2), fold), QColor(0, 0, 0, 35));
    p.setPen(QPen(selected ? QColor(49, 105, 198) : QColor(128, 138, 150), 1.0));
    p.setBrush(Qt::white);
    p.drawPath(sheetOutline(sheet, fold));
    drawFold(p, sheet, fold);

    // Handwriting: wavy lines and a red underline.
    p.setPen(QPen(QColor(40, 60, 130), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath fills open paths too; with the white brush still set, the waves would be filled as
    // well as stroked.
    p.setBrush(Qt::NoBrush);
    for (int line = 0; line < 4; ++line) {
        const qreal y = sheet.top() + 15 + line * 7;
        // Odd lines end 8 pixels earlier, which gives a ragged right margin.
        const qreal end = sheet.right() - 5 - (line % 2) * 8;
        QPainterPath stroke;
        stroke.moveTo(sheet.left() + 5, y);
        for (qreal x = sheet.left() + 5; x + 5 <= end; x += 5) {
            stroke.quadTo(x + 1.25, y - 2.5, x + 2.5, y);
            stroke.quadTo(x + 3.75, y + 2, x + 5, y);
        }
        p.drawPath(stroke);
    }
    p.setPen(QPen(QColor(214, 40, 40), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(sheet.left() + 6, sheet.bottom() - 6),
               QPointF(sheet.left() + 20, sheet.bottom() - 8));

    // A small speaker: the section has voice to follow.
    const QColor speaker = selected ? QColor(49, 105, 198) : QColor(120, 130, 145);
    p.setPen(Qt::NoPen);
    p.setBrush(speaker);
    const QPointF cone[] = {{10, 40}, {14, 40}, {19, 35}, {19, 51}, {14, 46}, {10, 46}};
    p.drawPolygon(cone, 6);
    p.setPen(QPen(speaker, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree from three o'clock, so each arc spans 60
    // degrees to either side of it. Both are centred on y 43, the middle of the cone.
    p.drawArc(QRectF(17, 38, 8, 10), -60 * 16, 120 * 16);
    p.drawArc(QRectF(17, 35, 13, 16), -60 * 16, 120 * 16);
    return pixmap;
}

QPixmap pageOk()
{
    return roundMark(QColor(46, 160, 67), true);
}

QPixmap pageCancel()
{
    return roundMark(QColor(212, 48, 48), false);
}

QPixmap webLink(int linkKind)
{
    QPixmap pixmap = transparentPixmap(17, 17);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (linkKind == 1) {
        const QColor blue(0, 90, 200);
        p.setPen(QPen(blue, 1.2));
        p.setBrush(QColor(210, 230, 255));
        p.drawEllipse(QRectF(1.5, 1.5, 14, 14));
        p.setBrush(Qt::NoBrush);
        // A narrower ellipse with the same centre as the circle gives the meridians; the two lines
        // cross at that centre, (8.5, 8.5).
        p.drawEllipse(QRectF(5.0, 1.5, 7, 14));
        p.drawLine(QPointF(1.5, 8.5), QPointF(15.5, 8.5));
        p.drawLine(QPointF(8.5, 1.5), QPointF(8.5, 15.5));
    } else {
        const QColor teal(0, 128, 128);
        p.setPen(QPen(teal, 2.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // With the origin at the centre, the two links are laid out along the x axis and turned to
        // rise to the right. They overlap by one unit in the middle, from -0.5 to 0.5.
        p.translate(8.5, 8.5);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-7.5, -2.5, 8, 5), 2.5, 2.5);
        p.drawRoundedRect(QRectF(-0.5, -2.5, 8, 5), 2.5, 2.5);
    }
    return pixmap;
}

QPixmap playPicture(int size)
{
    QPixmap pixmap = transparentPixmap(size, size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Floating point, so that the fractions below are not cut off: a size of 40 gives a ring 2.5
    // wide. At 64 the ring is 4 wide and covers 2 to 62, inside the pixmap.
    const qreal s = size;
    p.setPen(QPen(QColor(230, 230, 230), s / 16));
    p.setBrush(QColor(255, 255, 255, 50));
    p.drawEllipse(QRectF(s / 16, s / 16, s - s / 8, s - s / 8));
    // Set slightly right of the middle: the corners' mean x is about 0.51 of the size, so the
    // triangle's weight sits near the centre of the ring.
    const QPointF triangle[] = {{s * 0.40, s * 0.30}, {s * 0.72, s * 0.50}, {s * 0.40, s * 0.70}};
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 240, 240));
    p.drawPolygon(triangle, 3);
    return pixmap;
}

QPixmap documentIcon()
{
    QPixmap pixmap = transparentPixmap(32, 32);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(5.5, 2.5, 21, 27);
    p.setPen(QColor(110, 120, 135));
    p.setBrush(Qt::white);
    p.drawPath(sheetOutline(sheet, 7));
    drawFold(p, sheet, 7);
    p.setPen(QPen(QColor(150, 160, 175), 1.2));
    // The lines lie at y 13, 17, 21 and 25, all below the fold, which ends at 9.5.
    for (int line = 0; line < 4; ++line)
        p.drawLine(QPointF(9, 13 + line * 4), QPointF(23, 13 + line * 4));
    return pixmap;
}

} // namespace lsn::pictures
