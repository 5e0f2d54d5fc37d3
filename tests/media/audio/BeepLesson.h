#pragma once

#include "core/audio/GsmCodec.h"
#include "core/audio/VoiceFormat.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"
#include "core/render/EventInterpreter.h"

#include <QPoint>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

// A page to measure drawing against voice: silence with a short beep at the
// start of some seconds, and a thick stroke stamped at each of those
// seconds, the records written as the recorder writes them (a second mark
// with delay 1000 ends every second; the stroke follows the mark that ends
// the second before its beep).
namespace lsn::test {

struct BeepLesson
{
    static constexpr int kBeepMs = 150;

    std::shared_ptr<TStreamZLibListV3> page;
    std::vector<int> beepSeconds;

    // Where the stroke of beep `index` is drawn; strokes are told apart by x.
    static QPoint strokeAt(int index) { return QPoint(40 + 60 * index, 60); }
    static int strokeIndexOf(QPoint point) { return (point.x() - 40 + 30) / 60; }

    PageSetup setup() const
    {
        PageSetup setup = PageSetup::of(*page, 0, 4, SetupMode::Timed);
        setup.withObjects = false;
        return setup;
    }
};

inline BeepLesson beepLesson(std::vector<int> beepSeconds, int seconds)
{
    BeepLesson lesson;
    lesson.beepSeconds = beepSeconds;
    lesson.page = std::make_shared<TStreamZLibListV3>();
    lesson.page->ensureStreams();
    lesson.page->Entry.setWidth(640);
    lesson.page->Entry.setHeight(120);
    lesson.page->Entry.setColorIndex(39);

    std::vector<qint16> pcm(size_t(seconds) * AudioPacket::kSamples, 0);
    for (const int second : beepSeconds) {
        const size_t first = size_t(second) * AudioPacket::kSamples;
        for (int i = 0; i < BeepLesson::kBeepMs * AudioPacket::kSampleRate / 1000; ++i)
            pcm[first + size_t(i)] = qint16(
                12000.0 * std::sin(2 * std::numbers::pi * 1000.0 * i / AudioPacket::kSampleRate));
    }
    GsmEncoder encoder;
    lesson.page->AudioStream->assign(encoder.encode(pcm));

    MemoryStream& events = *lesson.page->EventStream;
    int index = 0;
    for (qint16 second = 0; second < seconds; ++second) {
        if (index < int(beepSeconds.size()) && beepSeconds[size_t(index)] == second) {
            const QPoint at = BeepLesson::strokeAt(index++);
            // A dot of a thick pen, stamped with the beep's second.
            AppendRecord(events, second, PenPoint{qint16(at.x()), qint16(at.y()), 0, 24, 0, 0});
        }
        AppendRecord(events, second, SecondMark{1000});
    }
    return lesson;
}

} // namespace lsn::test
