#pragma once

// Pacing of the playback thread: a page of handwriting with each pen point's
// schedule, a host that notes when each point was drawn, and the lateness of
// the drawing against the schedule.

#include "HourPage.h"
#include "core/audio/VoiceFormat.h"
#include "core/playback/DrawThread.h"

#include <QEventLoop>
#include <QPoint>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

inline double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(std::lround(p * double(values.size() - 1)));
    return values[std::min(at, values.size() - 1)];
}

struct ScheduledPoint
{
    QPoint point;
    qint64 scheduleMs;
};

struct PacingPage
{
    std::shared_ptr<lsn::TStreamZLibListV3> page;
    std::vector<ScheduledPoint> points;
};

// `seconds` of handwriting on a 1280 x 800 page with as much silent voice:
// strokes of 20-60 pen points 10-25 ms apart with pauses between them, and
// with `talks` now and then a longer pause while the teacher talks.
inline PacingPage handwritingPage(int seconds, bool talks)
{
    std::mt19937 random(11);
    PacingPage result;
    result.page = std::make_shared<lsn::TStreamZLibListV3>();
    result.page->ensureStreams();
    result.page->Entry.setWidth(1280);
    result.page->Entry.setHeight(800);
    result.page->Entry.setColorIndex(39);
    // The silent output never decodes the voice; only its length counts.
    result.page->AudioStream->assign(
        QByteArray(qsizetype(seconds + 1) * lsn::AudioPacket::kBytes, '\0'));
    Recorder recorder(*result.page->EventStream);
    // The recording starts with the pen down, so the schedule starts with the voice.
    recorder.add(lsn::PointerMove{20, 20, 0});
    while (recorder.now() < qint64(seconds) * 1000 - 2000) {
        if (talks && random() % 12 == 0)
            recorder.silence(1000 + int(random() % 2500)); // the teacher talks
        recorder.silence(150 + int(random() % 400));
        QPointF at(double(20 + random() % 1200), double(20 + random() % 740));
        recorder.add(lsn::PointerMove{qint16(at.x()), qint16(at.y()), recorder.takeDelay()});
        const int count = 20 + int(random() % 41);
        const double heading = double(random() % 628) / 100.0;
        for (int i = 0; i < count; ++i) {
            recorder.silence(10 + int(random() % 16));
            at += QPointF(3 * std::cos(heading + 0.1 * i), 3 * std::sin(heading + 0.1 * i));
            const QPoint p(std::clamp(int(at.x()), 1, 1279), std::clamp(int(at.y()), 1, 799));
            recorder.add(
                lsn::PenPoint{qint16(p.x()), qint16(p.y()), recorder.takeDelay(), 3, 0, 0});
            result.points.push_back({p, recorder.now()});
        }
    }
    return result;
}

// Notes each pen point as the window sees it drawn, in ms since `start`,
// and ends the event loop with the page.
class PacingHost : public lsn::PlaybackHost
{
public:
    explicit PacingHost(QEventLoop& loop) : loop_(loop) { drawn_.reserve(1 << 16); }

    void drawingAt(QPoint point) override
    {
        const double at = msSince(start);
        const std::lock_guard lock(mutex_);
        drawn_.push_back({point, qint64(std::lround(at))});
    }
    void pageEnded() override
    {
        QMetaObject::invokeMethod(
            &loop_, [this] { loop_.quit(); }, Qt::QueuedConnection);
    }

    std::vector<ScheduledPoint> drawn() const
    {
        const std::lock_guard lock(mutex_);
        return drawn_;
    }

    std::chrono::steady_clock::time_point start;

private:
    QEventLoop& loop_;
    mutable std::mutex mutex_;
    std::vector<ScheduledPoint> drawn_;
};

// Each drawn point's lateness against its schedule in ms. Reports come in
// drawing order; points drawn at once to catch up with the voice report
// nothing and have no lateness.
inline std::vector<double> latenessOf(const PacingPage& workload, const PacingHost& host)
{
    const std::vector<ScheduledPoint> drawn = host.drawn();
    std::vector<double> lateness;
    size_t next = 0;
    for (const ScheduledPoint& d : drawn) {
        while (next < workload.points.size() && workload.points[next].point != d.point)
            ++next;
        if (next == workload.points.size())
            break;
        lateness.push_back(double(d.scheduleMs - workload.points[next].scheduleMs));
        ++next;
    }
    return lateness;
}
