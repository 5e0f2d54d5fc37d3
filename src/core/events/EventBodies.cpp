/*
 * Converts record bodies between raw bytes and typed structs, with the byte offsets of each layout
 * written out in a read and a write that must stay mirror images. Neither takes a length, so the
 * caller must supply at least kSize bytes. A write zeroes the body before storing its fields,
 * except in SecondMark and LessonPause, where one field spans the whole body. Text goes through
 * the GBK field helpers. Compile-time checks tie the sizes here to the table by which the stream
 * reader steps.
 */
#include "core/events/EventBodies.h"

#include "core/events/BodyBytes.h"
#include "core/text/GbkCodec.h"

#include <cstring>

namespace lsn {

using namespace bodybytes;

namespace {

template <typename Body> constexpr bool sizeMatchesKind()
{
    return Body::kSize == BodySize(Body::kKind);
}
static_assert(sizeMatchesKind<PenPoint>() && sizeMatchesKind<EraserPoint>() &&
              sizeMatchesKind<PointerMove>() && sizeMatchesKind<LineFigure>() &&
              sizeMatchesKind<ImageLegacy>() && sizeMatchesKind<SecondMark>() &&
              sizeMatchesKind<AreaClear>() && sizeMatchesKind<ImageLayerOp>() &&
              sizeMatchesKind<LessonPause>() && sizeMatchesKind<TextBlock>() &&
              sizeMatchesKind<RegionMove>() && sizeMatchesKind<TrackCue>() &&
              sizeMatchesKind<MediaCue>() && sizeMatchesKind<Figure>() &&
              sizeMatchesKind<LinkObject>() && sizeMatchesKind<SlideStep>());
// These kinds borrow another kind's struct, so the check above never looks at their own table
// entries. A smaller entry would let read run past the body.
static_assert(BodySize(EventKind::MarkerPoint) == PenPoint::kSize &&
              BodySize(EventKind::RectFigure) == LineFigure::kSize &&
              BodySize(EventKind::EllipseFigure) == LineFigure::kSize);

// Must run before the fields are stored, since it wipes the whole body. It gives the bytes that no
// field covers a fixed value in place of whatever the buffer held.
void clearBody(char* body, int size)
{
    std::memset(body, 0, static_cast<size_t>(size));
}

} // namespace

// Bytes 0 to 8 are used and byte 9 is ignored, so a nonzero value there is lost when the record is
// written back.
PenPoint PenPoint::read(const char* body)
{
    PenPoint p;
    p.x = get<qint16>(body, 0);
    p.y = get<qint16>(body, 2);
    p.delay = get<quint16>(body, 4);
    p.width = getU8(body, 6);
    p.color = getU8(body, 7);
    p.penType = getU8(body, 8);
    return p;
}

void PenPoint::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, x);
    put(body, 2, y);
    put(body, 4, delay);
    putU8(body, 6, width);
    putU8(body, 7, color);
    putU8(body, 8, penType);
}

EraserPoint EraserPoint::read(const char* body)
{
    EraserPoint p;
    p.x = get<qint16>(body, 0);
    p.y = get<qint16>(body, 2);
    p.delay = get<quint16>(body, 4);
    p.width = getU8(body, 6);
    return p;
}

void EraserPoint::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, x);
    put(body, 2, y);
    put(body, 4, delay);
    putU8(body, 6, width);
}

PointerMove PointerMove::read(const char* body)
{
    PointerMove p;
    p.x = get<qint16>(body, 0);
    p.y = get<qint16>(body, 2);
    p.delay = get<quint16>(body, 4);
    return p;
}

void PointerMove::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, x);
    put(body, 2, y);
    put(body, 4, delay);
}

LineFigure LineFigure::read(const char* body)
{
    LineFigure f;
    f.style = getU8(body, 0);
    f.width = getU8(body, 1);
    f.color = getU8(body, 2);
    // Byte 3 belongs to no field, which puts the coordinates on even offsets.
    f.x1 = get<qint16>(body, 4);
    f.y1 = get<qint16>(body, 6);
    f.x2 = get<qint16>(body, 8);
    f.y2 = get<qint16>(body, 10);
    f.delay = get<quint16>(body, 12);
    return f;
}

void LineFigure::write(char* body) const
{
    clearBody(body, kSize);
    putU8(body, 0, style);
    putU8(body, 1, width);
    putU8(body, 2, color);
    put(body, 4, x1);
    put(body, 6, y1);
    put(body, 8, x2);
    put(body, 10, y2);
    put(body, 12, delay);
}

ImageLegacy ImageLegacy::read(const char* body)
{
    ImageLegacy r;
    r.resId = get<quint16>(body, 0);
    r.x = get<qint16>(body, 2);
    r.y = get<qint16>(body, 4);
    r.delay = get<quint16>(body, 6);
    r.op = getU8(body, 8);
    return r;
}

void ImageLegacy::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, resId);
    put(body, 2, x);
    put(body, 4, y);
    put(body, 6, delay);
    putU8(body, 8, op);
}

SecondMark SecondMark::read(const char* body)
{
    return {get<quint16>(body, 0)};
}

void SecondMark::write(char* body) const
{
    // No clearing is needed: the 16-bit delay covers both bytes of the body.
    put(body, 0, delay);
}

AreaClear AreaClear::read(const char* body)
{
    AreaClear a;
    a.xa = get<qint16>(body, 0);
    a.ya = get<qint16>(body, 2);
    a.delay = get<quint16>(body, 4);
    // xb and yb are read unsigned while xa and ya are signed: the stored bytes FF FF give 65535
    // here but -1 in xa.
    a.xb = get<quint16>(body, 6);
    a.yb = get<quint16>(body, 8);
    a.op = getU8(body, 10);
    return a;
}

void AreaClear::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, xa);
    put(body, 2, ya);
    put(body, 4, delay);
    put(body, 6, xb);
    put(body, 8, yb);
    putU8(body, 10, op);
}

ImageLayerOp ImageLayerOp::read(const char* body)
{
    ImageLayerOp r;
    r.resId = get<quint16>(body, 0);
    r.x = get<qint16>(body, 2);
    r.y = get<qint16>(body, 4);
    r.delay = get<quint16>(body, 6);
    // The first eight bytes match ImageLegacy, but w and h come next, which moves op from byte 8
    // to byte 12.
    r.w = get<qint16>(body, 8);
    r.h = get<qint16>(body, 10);
    r.op = getU8(body, 12);
    return r;
}

void ImageLayerOp::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, resId);
    put(body, 2, x);
    put(body, 4, y);
    put(body, 6, delay);
    put(body, 8, w);
    put(body, 10, h);
    putU8(body, 12, op);
}

LessonPause LessonPause::read(const char* body)
{
    return {decodeGbkField(body, kSize)};
}

void LessonPause::write(char* body) const
{
    // The field is the whole 256-byte body, and the limit of 255 leaves room for the terminating
    // zero.
    writeGbkField(body, kSize, message, kMessageMaxBytes);
}

// Splits at CR LF pairs only, so a lone LF stays inside its line. Empty text gives one empty line,
// not an empty list; an empty list passed through joinLines therefore comes back with one entry.
QStringList TextBlock::lines() const
{
    return text.split(QStringLiteral("\r\n"));
}

QString TextBlock::joinLines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

TextBlock TextBlock::read(const char* body)
{
    TextBlock t;
    t.x = get<qint16>(body, 0);
    t.y = get<qint16>(body, 2);
    t.delay = get<quint16>(body, 4);
    // The text field runs from byte 6 up to the italic flag at 6 + 1024 = 1030. Text may fill it
    // completely, leaving no terminator, so the length passed here is what bounds the read.
    t.text = decodeGbkField(body + 6, kTextMaxBytes);
    t.italic = getU8(body, 1030);
    t.bold = getU8(body, 1031);
    t.underline = getU8(body, 1032);
    // The 51 bytes end at 1033 + 51 = 1084, where charset sits. The write stores at most 50,
    // keeping one for the terminator.
    t.fontName = decodeGbkField(body + 1033, 51);
    t.charset = getU8(body, 1084);
    // Bytes 1085 to 1087 belong to no field.
    t.fontColor = get<quint32>(body, 1088);
    t.fontSize = get<qint32>(body, 1092);
    return t;
}

void TextBlock::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, x);
    put(body, 2, y);
    put(body, 4, delay);
    writeGbkField(body + 6, kTextMaxBytes, text, kTextMaxBytes);
    putU8(body, 1030, italic);
    putU8(body, 1031, bold);
    putU8(body, 1032, underline);
    writeGbkField(body + 1033, 51, fontName, kFontNameMaxBytes);
    putU8(body, 1084, charset);
    // A block whose fontColor is 0 reads back as 1 and so no longer compares equal to the one
    // written.
    put(body, 1088, fontColor == 0 ? quint32{1} : fontColor);
    put(body, 1092, fontSize);
}

RegionMove RegionMove::read(const char* body)
{
    RegionMove r;
    r.delay = get<quint16>(body, 0);
    // The 32-bit edges follow the 16-bit delay without padding, at offsets 2, 6, 10 and 14, so
    // they are not aligned to four bytes.
    r.left = get<qint32>(body, 2);
    r.top = get<qint32>(body, 6);
    r.right = get<qint32>(body, 10);
    r.bottom = get<qint32>(body, 14);
    r.op = getU8(body, 18);
    return r;
}

void RegionMove::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, delay);
    put(body, 2, left);
    put(body, 6, top);
    put(body, 10, right);
    put(body, 14, bottom);
    putU8(body, 18, op);
}

TrackCue TrackCue::read(const char* body)
{
    TrackCue c;
    c.trackSize = get<quint32>(body, 0);
    c.trackPos = get<qint32>(body, 4);
    c.action = getU8(body, 8);
    return c;
}

void TrackCue::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, trackSize);
    put(body, 4, trackPos);
    putU8(body, 8, action);
}

MediaCue MediaCue::read(const char* body)
{
    MediaCue c;
    c.resId = get<quint16>(body, 0);
    // top is stored before left here, the reverse of LinkObject.
    c.top = get<qint32>(body, 4);
    c.left = get<qint32>(body, 8);
    // The name field ends at 12 + 51 = 63, directly before objectClass.
    c.fileName = decodeGbkField(body + 12, 51);
    c.objectClass = getU8(body, 63);
    c.mediaLength = get<quint32>(body, 64);
    c.action = getU8(body, 68);
    return c;
}

void MediaCue::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, resId);
    put(body, 4, top);
    put(body, 8, left);
    writeGbkField(body + 12, 51, fileName, kFileNameMaxBytes);
    putU8(body, 63, objectClass);
    put(body, 64, mediaLength);
    putU8(body, 68, action);
}

Figure Figure::read(const char* body)
{
    Figure f;
    f.figureType = getU8(body, 0);
    f.param = get<qint32>(body, 4);
    f.op = getU8(body, 8);
    f.width = getU8(body, 9);
    f.color = getU8(body, 10);
    f.brushStyle = getU8(body, 11);
    f.delay = get<quint16>(body, 12);
    // The order of this list is the stored order and must match the list in write. Entry i sits at
    // 14 + 4 * i, so y4, the last, takes bytes 42 to 45 and leaves the final two of the 48 unused.
    qint32* points[] = {&f.x1, &f.y1, &f.x2, &f.y2, &f.x3, &f.y3, &f.x4, &f.y4};
    for (int i = 0; i < 8; ++i)
        *points[i] = get<qint32>(body, 14 + 4 * i);
    return f;
}

void Figure::write(char* body) const
{
    clearBody(body, kSize);
    putU8(body, 0, figureType);
    put(body, 4, param);
    putU8(body, 8, op);
    putU8(body, 9, width);
    putU8(body, 10, color);
    putU8(body, 11, brushStyle);
    put(body, 12, delay);
    const qint32 points[] = {x1, y1, x2, y2, x3, y3, x4, y4};
    for (int i = 0; i < 8; ++i)
        put(body, 14 + 4 * i, points[i]);
}

LinkObject LinkObject::read(const char* body)
{
    LinkObject l;
    l.left = get<qint32>(body, 0);
    l.top = get<qint32>(body, 4);
    l.linkKind = getU8(body, 8);
    l.caption = decodeGbkField(body + 9, 51);
    // The read length is three bytes short of the field, so those last bytes are dropped and come
    // back as zero after a rewrite.
    l.target = decodeGbkField(body + 60, kTargetReadBytes);
    return l;
}

void LinkObject::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, left);
    put(body, 4, top);
    putU8(body, 8, linkKind);
    writeGbkField(body + 9, 51, caption, kCaptionMaxBytes);
    // The field is 60 + 516 = 576 bytes to the end of the body, but the text is limited to 512.
    writeGbkField(body + 60, 516, target, kTargetMaxBytes);
}

SlideStep SlideStep::read(const char* body)
{
    SlideStep s;
    s.delay = get<quint16>(body, 0);
    // Bytes 2 and 3 are skipped, which puts the index at offset 4.
    s.slideIndex = get<qint32>(body, 4);
    s.stepAction = getU8(body, 8);
    return s;
}

void SlideStep::write(char* body) const
{
    clearBody(body, kSize);
    put(body, 0, delay);
    put(body, 4, slideIndex);
    putU8(body, 8, stepAction);
}

} // namespace lsn
