#pragma once

#include "core/events/EventKinds.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Typed bodies of the draw-event records. Each struct mirrors one fixed
// little-endian layout: `read` takes exactly kSize bytes, `write` fills
// exactly kSize bytes with reserved bytes zero. Positions are page-canvas
// pixels, delays milliseconds since the previous record, colour bytes palette
// indexes. Fields that no reader interprets are kept as stored so that a
// record survives a read-write round trip.
namespace lsn {

// Kinds 0 (PenPoint) and 4 (MarkerPoint).
struct PenPoint
{
    static constexpr EventKind kKind = EventKind::PenPoint;
    static constexpr int kSize = 10;
    static constexpr bool carries(quint8 kind)
    {
        return isKind(kind, EventKind::PenPoint) || isKind(kind, EventKind::MarkerPoint);
    }

    qint16 x = 0;
    qint16 y = 0;
    quint16 delay = 0;
    quint8 width = 0;   // pixels at this point
    quint8 color = 0;   // palette index
    quint8 penType = 0; // 0 ballpoint, 1 small brush, 2 medium brush, 3 fountain pen, 4 spray

    static PenPoint read(const char* body);
    void write(char* body) const;
    friend bool operator==(const PenPoint&, const PenPoint&) = default;
};
using MarkerPoint = PenPoint;

// Kind 1: erases the 24 x 24 square whose top-left corner is (x, y).
struct EraserPoint
{
    static constexpr EventKind kKind = EventKind::EraserPoint;
    static constexpr int kSize = 8;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::EraserPoint); }

    qint16 x = 0;
    qint16 y = 0;
    quint16 delay = 0;
    quint8 width = 0; // the pen width at the time; not interpreted

    static EraserPoint read(const char* body);
    void write(char* body) const;
    friend bool operator==(const EraserPoint&, const EraserPoint&) = default;
};

// Kind 2: pointer position with the pen up.
struct PointerMove
{
    static constexpr EventKind kKind = EventKind::PointerMove;
    static constexpr int kSize = 6;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::PointerMove); }

    qint16 x = 0;
    qint16 y = 0;
    quint16 delay = 0;

    static PointerMove read(const char* body);
    void write(char* body) const;
    friend bool operator==(const PointerMove&, const PointerMove&) = default;
};

// Kinds 3 (LineFigure), 5 (RectFigure) and 6 (EllipseFigure) share a layout.
struct LineFigure
{
    static constexpr EventKind kKind = EventKind::LineFigure;
    static constexpr int kSize = 14;
    static constexpr bool carries(quint8 kind)
    {
        return isKind(kind, EventKind::LineFigure) || isKind(kind, EventKind::RectFigure) ||
               isKind(kind, EventKind::EllipseFigure);
    }

    quint8 style = 0; // line style (kind 3) or brush style (kinds 5, 6), as stored
    quint8 width = 0;
    quint8 color = 0;
    qint16 x1 = 0;
    qint16 y1 = 0;
    qint16 x2 = 0;
    qint16 y2 = 0;
    quint16 delay = 0;

    static LineFigure read(const char* body);
    void write(char* body) const;
    friend bool operator==(const LineFigure&, const LineFigure&) = default;
};
using RectFigure = LineFigure;
using EllipseFigure = LineFigure;

// Kind 8: image-layer operation of older files.
struct ImageLegacy
{
    static constexpr EventKind kKind = EventKind::ImageLegacy;
    static constexpr int kSize = 10;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::ImageLegacy); }

    quint16 resId = 0;
    qint16 x = 0;
    qint16 y = 0;
    quint16 delay = 0;
    quint8 op = 0; // 0 insert, 1 delete, 2 move

    static ImageLegacy read(const char* body);
    void write(char* body) const;
    friend bool operator==(const ImageLegacy&, const ImageLegacy&) = default;
};

// Kind 10: once-a-second pacing mark; draws nothing.
struct SecondMark
{
    static constexpr EventKind kKind = EventKind::SecondMark;
    static constexpr int kSize = 2;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::SecondMark); }

    quint16 delay = 0;

    static SecondMark read(const char* body);
    void write(char* body) const;
    friend bool operator==(const SecondMark&, const SecondMark&) = default;
};

// Kind 12: clear the ink, erase a rectangle or show the area frame.
struct AreaClear
{
    static constexpr EventKind kKind = EventKind::AreaClear;
    static constexpr int kSize = 12;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::AreaClear); }

    qint16 xa = 0;
    qint16 ya = 0;
    quint16 delay = 0;
    quint16 xb = 0; // unsigned as stored
    quint16 yb = 0;
    quint8 op = 0; // 0 clear all, 1 erase rectangle, 2 area frame

    static AreaClear read(const char* body);
    void write(char* body) const;
    friend bool operator==(const AreaClear&, const AreaClear&) = default;
};

// Kind 14: insert, move, delete or restack an image layer tagged resId.
struct ImageLayerOp
{
    static constexpr EventKind kKind = EventKind::ImageLayerOp;
    static constexpr int kSize = 14;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::ImageLayerOp); }

    quint16 resId = 0;
    qint16 x = 0;
    qint16 y = 0;
    quint16 delay = 0;
    qint16 w = 0;
    qint16 h = 0;
    quint8 op = 0; // 0 insert, 6 insert keyed, 1 delete, 2 move, 3 background, 4 front, 5 back

    static ImageLayerOp read(const char* body);
    void write(char* body) const;
    friend bool operator==(const ImageLayerOp&, const ImageLayerOp&) = default;
};

// Kind 16: stop playback and show a message.
struct LessonPause
{
    static constexpr EventKind kKind = EventKind::LessonPause;
    static constexpr int kSize = 256;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::LessonPause); }
    static constexpr int kMessageMaxBytes = 255; // keeps the terminating zero

    QString message;

    static LessonPause read(const char* body);
    void write(char* body) const; // longer messages are cut at a character boundary
    friend bool operator==(const LessonPause&, const LessonPause&) = default;
};

// Kind 17: multi-line text.
struct TextBlock
{
    static constexpr EventKind kKind = EventKind::TextBlock;
    static constexpr int kSize = 1096;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::TextBlock); }
    static constexpr int kTextMaxBytes = 1024;
    static constexpr int kFontNameMaxBytes = 50;

    qint16 x = 0;
    qint16 y = 0;
    quint16 delay = 0;
    QString text; // lines separated by CR LF, as stored
    quint8 italic = 0;
    quint8 bold = 0;
    quint8 underline = 0;
    QString fontName;
    quint8 charset = 0;
    quint32 fontColor = 0; // 0x00BBGGRR; 0 is written as 1 (the ink key)
    qint32 fontSize = 0;   // points

    QStringList lines() const;
    static QString joinLines(const QStringList& lines);

    static TextBlock read(const char* body);
    void write(char* body) const; // text cut to 1024 bytes at a character boundary
    friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

// Kind 18: lift, move or drop a rectangular region of ink.
struct RegionMove
{
    static constexpr EventKind kKind = EventKind::RegionMove;
    static constexpr int kSize = 20;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::RegionMove); }

    quint16 delay = 0;
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    quint8 op = 0; // 0 lift, 1 move, 2 drop

    static RegionMove read(const char* body);
    void write(char* body) const;
    friend bool operator==(const RegionMove&, const RegionMove&) = default;
};

// Kind 19: play or pause the separate sound track of older pages.
struct TrackCue
{
    static constexpr EventKind kKind = EventKind::TrackCue;
    static constexpr int kSize = 12;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::TrackCue); }

    quint32 trackSize = 0; // bytes of the track the cue belongs to
    qint32 trackPos = 0;   // seconds
    quint8 action = 0;     // 1 play from trackPos, 0 pause

    static TrackCue read(const char* body);
    void write(char* body) const;
    friend bool operator==(const TrackCue&, const TrackCue&) = default;
};

// Kind 20: a media cue in an event stream, and the entry shape of the media
// and file tables.
struct MediaCue
{
    static constexpr EventKind kKind = EventKind::MediaCue;
    static constexpr int kSize = 72;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::MediaCue); }
    static constexpr int kFileNameMaxBytes = 50;

    quint16 resId = 0;
    qint32 top = 0;
    qint32 left = 0;
    QString fileName;        // without folder
    quint8 objectClass = 0;  // 0 media object, 1 attachment
    quint32 mediaLength = 0; // milliseconds; not interpreted
    quint8 action = 0;       // 1 play, 2 pause; 0 in the tables

    static MediaCue read(const char* body);
    void write(char* body) const;
    friend bool operator==(const MediaCue&, const MediaCue&) = default;
};

// Kind 21: rounded rectangle, circle, square, polygon, highlight, curve,
// quadrilateral. Unused points keep whatever the writer left there.
struct Figure
{
    static constexpr EventKind kKind = EventKind::Figure;
    static constexpr int kSize = 48;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::Figure); }

    quint8 figureType = 0;
    qint32 param = 0; // corners of a polygon, layer tag of a highlight, else 0
    quint8 op = 0;    // highlights only
    quint8 width = 0;
    quint8 color = 0;
    quint8 brushStyle = 0;
    quint16 delay = 0;
    qint32 x1 = 0;
    qint32 y1 = 0;
    qint32 x2 = 0;
    qint32 y2 = 0;
    qint32 x3 = 0;
    qint32 y3 = 0;
    qint32 x4 = 0;
    qint32 y4 = 0;

    static Figure read(const char* body);
    void write(char* body) const;
    friend bool operator==(const Figure&, const Figure&) = default;
};

// Kind 22: a link placed on a page; file tables only.
struct LinkObject
{
    static constexpr EventKind kKind = EventKind::LinkObject;
    static constexpr int kSize = 576;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::LinkObject); }
    static constexpr int kCaptionMaxBytes = 50;
    // Readers look at the first 513 bytes of the 516-byte field; writing at
    // most 512 keeps a terminator inside what they look at.
    static constexpr int kTargetReadBytes = 513;
    static constexpr int kTargetMaxBytes = 512;

    qint32 left = 0;
    qint32 top = 0;
    quint8 linkKind = 0; // 1 web address, else another link
    QString caption;
    QString target;

    static LinkObject read(const char* body);
    void write(char* body) const;
    friend bool operator==(const LinkObject&, const LinkObject&) = default;
};

// Kind 23: a step of the slide show of a slide-show page.
struct SlideStep
{
    static constexpr EventKind kKind = EventKind::SlideStep;
    static constexpr int kSize = 12;
    static constexpr bool carries(quint8 kind) { return isKind(kind, EventKind::SlideStep); }

    quint16 delay = 0;
    qint32 slideIndex = 0; // 1-based
    quint8 stepAction = 0; // 0 show slide, 1 next step, 2 previous step

    static SlideStep read(const char* body);
    void write(char* body) const;
    friend bool operator==(const SlideStep&, const SlideStep&) = default;
};

} // namespace lsn
