#pragma once

#include "core/audio/AudioCapture.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventReader.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/record/TickSource.h"
#include "core/render/PageRenderer.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

// A canvas on a virtual clock, with a capture device the test feeds.
namespace lsn::test {

// Delivers the packets the test hands it, as the device would.
class ScriptedCapture : public AudioCapture
{
public:
    int open(PacketHandler onPacket) override
    {
        if (openResult == 0)
            handler_ = std::move(onPacket);
        ++opens;
        return openResult;
    }
    void close() override { handler_ = nullptr; }
    bool isOpen() const override { return handler_ != nullptr; }
    std::optional<quint32> deliveredAgeMs() const override { return age; }

    void deliver(char fill = 'v')
    {
        if (handler_)
            handler_(QByteArray(AudioPacket::kBytes, fill));
    }

    int openResult = 0;
    int opens = 0;
    std::optional<quint32> age; // how late the next packets say they come

private:
    PacketHandler handler_;
};

struct Observed : CanvasObserver
{
    void cursorAt(QPoint point) override { cursor.push_back(point); }
    void statusText(const QString& text) override { status.push_back(text); }
    void pageTimeChanged(qint64 ms) override { pageTime = ms; }

    std::vector<QPoint> cursor;
    QStringList status;
    qint64 pageTime = -1;
};

inline std::vector<EventRecord> recordsOf(const MemoryStream& stream)
{
    std::vector<EventRecord> records;
    EventReader reader(stream);
    EventRecord record;
    while (reader.next(record))
        records.push_back(record);
    return records;
}

inline std::vector<int> kindsOf(const std::vector<EventRecord>& records)
{
    std::vector<int> kinds;
    for (const EventRecord& r : records)
        kinds.push_back(r.kind);
    return kinds;
}

class CanvasTest : public ::testing::Test
{
protected:
    CanvasTest() { canvas.setupPage(QSize(200, 150), 39); }

    std::vector<EventRecord> records() const { return recordsOf(canvas.eventStream()); }

    // The player, rendering the canvas's page from its records, shows what
    // the canvas shows.
    bool replaysAsShown() const { return canvas.composite() == renderPage(canvas.page(), {}); }

    // A stroke with the current pen: press, moves, release, `stepMs` apart.
    void stroke(std::vector<QPoint> points, quint32 stepMs = 20)
    {
        canvas.mousePress(points.front(), PointerButton::Left);
        for (size_t i = 1; i < points.size(); ++i) {
            clock.advance(stepMs);
            canvas.mouseMove(points[i]);
        }
        canvas.mouseRelease(points.back(), PointerButton::Left);
    }

    ManualTickSource clock{5000};
    ScriptedCapture capture;
    Observed observed;
    DrawCanvas canvas{clock, &capture, &observed};
};

} // namespace lsn::test
