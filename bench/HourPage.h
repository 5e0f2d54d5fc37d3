#pragma once

// The pieces of the benchmarks' hour-long lesson page: a recorder that keeps
// the voice's time, and the figures, text blocks, erasures and pictures the
// strokes are interleaved with. Each benchmark writes its strokes its own way
// (paced, stamped or at once); what lies between them is the same.

#include "BenchPictures.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

// Writes records as a recording would: each stamped with the second the
// voice was in, silences of a second or more carried by second marks.
class Recorder
{
public:
    explicit Recorder(lsn::MemoryStream& events) : events_(events) {}

    qint64 now() const { return nowMs_; }
    qint16 second() const { return qint16(nowMs_ / 1000); }

    // Passes `ms` of silence before the next record.
    void silence(int ms)
    {
        while (pendingMs_ + ms >= 1000) {
            const int step = 1000 - pendingMs_;
            nowMs_ += step;
            ms -= step;
            lsn::AppendRecord(events_, second(), lsn::SecondMark{1000});
            pendingMs_ = 0;
        }
        pendingMs_ += ms;
        nowMs_ += ms;
    }

    // The delay the next record carries: the time since the previous one.
    quint16 takeDelay()
    {
        const int delay = pendingMs_;
        pendingMs_ = 0;
        return quint16(delay);
    }

    // A pen point `delay` ms after the previous record.
    void pen(QPointF at, int delay, int width, int color)
    {
        nowMs_ += delay;
        pendingMs_ += delay;
        lsn::AppendRecord(events_, second(),
                          lsn::PenPoint{qint16(at.x()), qint16(at.y()), takeDelay(), quint8(width),
                                        quint8(color), 0});
    }

    template <typename Body> void add(Body body) { lsn::AppendRecord(events_, second(), body); }

private:
    lsn::MemoryStream& events_;
    qint64 nowMs_ = 0;
    int pendingMs_ = 0;
};

// An empty 1600 x 1000 page, the hour's page.
inline std::shared_ptr<lsn::TStreamZLibListV3> hourPage()
{
    auto page = std::make_shared<lsn::TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(1600);
    page->Entry.setHeight(1000);
    page->Entry.setColorIndex(39);
    return page;
}

// A stroke of the hour: `start` is given where it starts, then `point` each
// of its 20-60 pen points (and its index), 3 pixels apart along a gentle
// curve. Returns the number of pen points.
template <typename Start, typename Point>
int hourStroke(std::mt19937& random, Start start, Point point)
{
    QPointF at(double(20 + random() % 1500), double(20 + random() % 900));
    start(at);
    const int count = 20 + int(random() % 41);
    const double heading = double(random() % 628) / 100.0;
    for (int k = 0; k < count; ++k) {
        at += QPointF(3 * std::cos(heading + 0.15 * k), 3 * std::sin(heading + 0.15 * k));
        point(at, k);
    }
    return count;
}

// The hour's figures: the free shapes in turn, at (x, y).
inline lsn::Figure hourFigure(int i, int x, int y)
{
    lsn::Figure f;
    const int types[] = {1, 2, 3, 4, 6, 9};
    f.figureType = quint8(types[i % 6]);
    f.param = 6;
    f.width = 2;
    f.color = quint8(i % 40);
    f.brushStyle = quint8(i % 8);
    f.x1 = x, f.y1 = y, f.x2 = x + 100, f.y2 = y + 80;
    f.x3 = x + 30, f.y3 = y + 120, f.x4 = x + 140, f.y4 = y + 10;
    return f;
}

// The hour's text blocks: an exercise with its answer, in Chinese.
inline lsn::TextBlock hourText(int i, int x, int y)
{
    lsn::TextBlock t;
    t.x = qint16(x);
    t.y = qint16(y);
    t.text = QStringLiteral("第%1题：求面积\r\n\r\n答案 = %2").arg(i).arg(i * 7);
    t.fontName = QStringLiteral("WenQuanYi Micro Hei");
    t.fontColor = 0x7F0000;
    t.fontSize = 14;
    return t;
}

// What follows stroke `i` of `strokes`: spread evenly over the hour, 2,000
// figures, 200 text blocks and 50 erasures (times `scale`) and 4 pictures,
// the pictures' resources added to `page`. `add` writes a record body; the
// count of records written is returned.
template <typename Add>
int addHourExtras(lsn::TStreamZLibListV3& page, int i, int strokes, double scale,
                  std::mt19937& random, Add add)
{
    auto every = [&](int total) { return i * total / strokes != (i + 1) * total / strokes; };
    int records = 0;
    const int x = int(random() % 1400), y = int(random() % 850);
    if (every(int(2000 * scale))) {
        add(hourFigure(i, x, y));
        ++records;
    }
    if (every(int(200 * scale))) {
        add(hourText(i, x, y));
        ++records;
    }
    if (every(int(50 * scale))) {
        add(lsn::EraserPoint{qint16(x), qint16(y), 0, 3});
        ++records;
    }
    if (every(4)) {
        const int n = i * 4 / strokes;
        page.AddResource(std::make_unique<lsn::TStreamZLibV3>(n + 1, lsn::ResourceState::Plain,
                                                              photoPng(400, 300, random)));
        lsn::ImageLayerOp op;
        op.resId = quint16(n + 1);
        op.x = qint16(100 + n * 350), op.y = 600, op.w = 300, op.h = 225;
        add(op);
        ++records;
    }
    return records;
}

// The hour-long page drawn at once, as bench_render writes it: 5000 strokes
// with their extras, second marks carrying the time.
inline std::shared_ptr<lsn::TStreamZLibListV3> stampedHourPage()
{
    std::mt19937 random(1);
    auto page = hourPage();
    lsn::MemoryStream& events = *page->EventStream;
    const int strokes = 5000;
    const int perSecond = std::max(1, strokes / 3600);
    qint16 second = 0;
    for (int i = 0; i < strokes; ++i) {
        if (i % perSecond == 0)
            lsn::AppendRecord(events, second++, lsn::SecondMark{1000});
        hourStroke(
            random,
            [&](QPointF at) {
                lsn::AppendRecord(events, second,
                                  lsn::PointerMove{qint16(at.x()), qint16(at.y()), 0});
            },
            [&](QPointF at, int) {
                lsn::AppendRecord(events, second,
                                  lsn::PenPoint{qint16(at.x()), qint16(at.y()), 15,
                                                quint8(2 + i % 3), quint8(i % 3 == 0 ? 13 : 0), 0});
            });
        addHourExtras(*page, i, strokes, 1.0, random,
                      [&](const auto& body) { lsn::AppendRecord(events, second, body); });
    }
    return page;
}
