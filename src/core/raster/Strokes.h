#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QPolygon>
#include <array>
#include <functional>
#include <vector>

// The drawing primitives shared by the recording canvas and every replay, so
// that a replay matches what was drawn. Coordinates are page pixels (the
// integer point (x, y) is the pixel whose top-left corner is there), widths
// are pixels; widths above 1024 are drawn at 1024 (records hold at most 255).
// Any int coordinate is safe from overflow and runaway work: what cannot
// reach the surface is cut away before drawing. Painter-based primitives draw in the painter's
// device pixels and change its pen, brush and antialiasing hint; they leave its composition mode,
// clip and transform to the caller. Nothing here keeps state between calls.
namespace lsn {

// Nearest integer, halves to the even one; clamped to the int range.
int nearest(double value);

// ---- Thick antialiased pen (PenSegment.cpp) ----

// Arrow head size for a pen of `width`: width + 6, limited to 1..50.
int arrowHeadSize(int width);

// The triangular head of a pen segment: the tip, then the two corners of its
// base, which lies `size` pixels from the tip towards `tail` and is `size`
// wide. Points are pixel centres. Empty when tip and tail coincide.
QPolygonF penArrowHead(QPoint tip, QPoint tail, int size);

// One piece of a stroke: an antialiased line with round ends in `colour` at
// full opacity, with a filled head at the end and/or start when asked (no
// head when the points coincide: a head needs a direction). Widths of 2 or
// less also get a one-pixel aliased line from `from` to `to` without its last
// pixel, so thin strokes show no gaps; a width of 0 or less draws only that.
void PenSegment(QPainter& painter, QPoint from, QPoint to, const QColor& colour, int width,
                bool arrowAtEnd = false, bool arrowAtStart = false);
// The same on an image; opens a painter for the one call, so prefer the
// painter form for whole strokes.
void PenSegment(QImage& surface, QPoint from, QPoint to, const QColor& colour, int width,
                bool arrowAtEnd = false, bool arrowAtStart = false);

// ---- System (aliased) lines (SystemLines.cpp, ThinLine.cpp) ----

// The pixels of a one-pixel line from `from` to `to`, `to` left out (so a
// chain of lines sets each joint once). Steps along the longer axis; the
// other coordinate is the exact line rounded, halves away from `from`.
// Empty when the points coincide or lie more than 2^24 pixels apart.
QPolygon thinLinePixels(QPoint from, QPoint to);

// Sets the pixels of thinLinePixels(from, to) that lie on the painter's
// device in `colour`, without antialiasing.
void drawThinLine(QPainter& painter, QPoint from, QPoint to, const QColor& colour);

// The same straight into a 32-bit image: each pixel becomes `pixel` (a raw
// value). False, drawing nothing, for other formats.
bool setThinLine(QImage& image, QPoint from, QPoint to, QRgb pixel);

// The plain line of instant replay: aliased, round ends. Width 1 or less is
// a one-pixel line without its last pixel; wider lines include both ends.
// `colour` is the canvas's current line colour, which the caller keeps.
// Coinciding points of a wide pen draw a round dot.
void SystemPenSegment(QPainter& painter, QPoint from, QPoint to, int width, const QColor& colour);
// The same on an image, without a painter where the image allows.
void SystemPenSegment(QImage& surface, QPoint from, QPoint to, int width, const QColor& colour);

// A dashed pen of `width` (at least 1): dashes three widths long with gaps
// one width long, flat ends. Colour value 0 (black) becomes 1, because black
// is the key of the figure scratch surface.
QPen DashedPen(int width, const QColor& colour);

// The vertices of a wavy line between a and b: it starts at the one with the
// smaller x (a when equal) and runs horizontally at that point's height,
// amplitude 2, period about 15 pixels, to the other one's x. Consecutive
// duplicates are dropped. Spans longer than 65535 pixels stop there.
QPolygon wavyLinePoints(QPoint a, QPoint b);
// Only the part of that line that can touch `area`: the vertices left and
// right of it are never generated (those inside are the same as above, up
// to a rounding step where the cut begins). Empty when the line's height
// lies outside the area. `skipped` receives the x distance cut off at the
// start.
QPolygon wavyLinePoints(QPoint a, QPoint b, const QRectF& area, double* skipped = nullptr);

// Draws wavyLinePoints(a, b) as one aliased polyline with the painter's pen,
// leaving out what lies farther off the device than the pen reaches.
void WavyLine(QPainter& canvas, QPoint a, QPoint b);

// Draws a straight line with the painter's pen, cut first to what can reach
// the device; a dashed pen keeps its dashes where they were on the whole line.
void ClippedLine(QPainter& canvas, QPoint a, QPoint b);

// The two wing points of a filled arrow head at `tip` on a line coming from
// `other`: 10 pixels back, 25 degrees to each side, rounded to pixels.
std::array<QPoint, 2> arrowWings(QPoint tip, QPoint other);

// An aliased line from start to end with the painter's pen, then a triangle
// (tip and both wings) filled with its brush and outlined with its pen at each
// end asked for, the start's first. Nothing when start equals end.
void ArrowLine(QPainter& canvas, QPoint start, QPoint end, bool headAtEnd, bool headAtStart);

// ---- Spray and eraser (Spray.cpp, EraserSquare.cpp) ----

// A source of random integers in [0, bound); it must return 0 when bound <= 0.
using RandomBelow = std::function<int(int bound)>;

// Random integers from the process-wide generator, seeded by the system.
RandomBelow systemRandom();

// The same sequence for the same seed, on every machine.
RandomBelow seededRandom(quint64 seed);

// The dots of one spray burst of `size` around `centre`: size + 1 tries,
// each a random offset below nearest(size / 2) in each direction with a
// random sign, kept when it lies inside the circle of radius
// nearest(size * 0.65). Random numbers are drawn in the order: x sign (below
// 100, under 50 is negative), x offset, y sign, y offset.
std::vector<QPoint> sprayDots(QPoint centre, int size, const RandomBelow& random);

enum class SprayMode {
    Blend, // a layer bitmap: each dot is drawn over its pixel by the colour's alpha
    Set,   // the system canvas of instant replay: each dot's pixel becomes the colour
};

// Sprays sprayDots(centre, size, random) onto the surface; dots off the
// surface are skipped. An empty `random` uses systemRandom().
void SprayBurst(QImage& surface, QPoint centre, int size, const QColor& colour,
                SprayMode mode = SprayMode::Blend, const RandomBelow& random = {});

// The eraser square whose top-left corner is `point`: 24 x 24 pixels.
constexpr int eraserSide = 24;

// Writes `erasePixel` into the eraser square, clipped to the surface. On a
// 32-bit surface it is the raw pixel value (0 on a transparent ink layer);
// other formats take it as premultiplied ARGB.
void EraserSquare(QImage& surface, QPoint point, QRgb erasePixel);

// ---- Regular polygon (RegularPolygon.cpp) ----

// The corners of a regular polygon of `corners` corners around `centre`
// whose radius reaches `vertex`, closed (corners + 1 points, the last equal
// to the first). The angle of the first corner is atan2(dx, dy), dx first:
// replays must put corners exactly where the recorder did. Empty when
// corners is below 3 or above 100.
QPolygon RegularPolygon(QPoint centre, QPoint vertex, int corners);

} // namespace lsn
