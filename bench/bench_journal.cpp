// What the recording journal costs per second of recording: one sync of what
// a second adds to a page (the pen's records at the tablet's packet rate and
// one second of voice), written and flushed to the disk, against writing the
// same bytes to a file without flushing, measured in one run.
//
// Two pages: a fresh one, and one that already holds an hour of recording
// (a sync checks that what it journalled before is still the page's, so
// its cost grows with the page; this shows by how much).
//
//   bench_journal [--quick] [FOLDER]
//     FOLDER: where the files go (default: a folder under the current one;
//     /tmp may be a memory file system, where flushing costs nothing)
//     --quick: 20 seconds instead of 120

#include "core/audio/VoiceFormat.h"
#include "core/events/EventBodies.h"
#include "core/events/EventWriter.h"
#include "core/format/MemoryStream.h"
#include "core/record/RecordingJournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace lsn;
using Clock = std::chrono::steady_clock;

namespace {

// A tablet reports about 200 packets a second; each is one pen record.
constexpr int kPacketsPerSecond = 200;

double usSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * double(values.size() - 1))];
}

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

// Appends one second of recording: the pen's records and a packet of voice.
void recordSecond(MemoryStream& events, MemoryStream& audio, int second)
{
    events.setPosition(events.size());
    for (int i = 0; i < kPacketsPerSecond; ++i) {
        const auto x = static_cast<qint16>(100 + (second * 7 + i) % 700);
        const auto y = static_cast<qint16>(100 + (second * 3 + i * 2) % 500);
        AppendRecord(events, static_cast<qint16>(second), PenPoint{x, y, 5, 3, 4, 0});
    }
    audio.setPosition(audio.size());
    audio.write(QByteArray(AudioPacket::kBytes, static_cast<char>(second)));
}

struct Costs
{
    std::vector<double> journal; // microseconds per sync
    std::vector<double> plain;   // microseconds per unflushed write
    qint64 bytesPerSecond = 0;
};

Costs measure(const QString& folder, int priorSeconds, int seconds)
{
    Costs costs;
    MemoryStream events, audio;
    for (int s = 0; s < priorSeconds; ++s)
        recordSecond(events, audio, s);

    JournalHeader header;
    header.pageSize = QSize(1920, 1080);
    auto journal = RecordingJournal::create(folder, header);
    if (!journal) {
        std::fprintf(stderr, "cannot make a journal in %s\n", qPrintable(folder));
        return costs;
    }
    journal->sync(events, audio); // the page as recording starts: one snapshot

    const QByteArray plainPath = QFile::encodeName(QDir(folder).filePath("plain.bin"));
    const int plain = ::open(plainPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (int s = priorSeconds; s < priorSeconds + seconds; ++s) {
        const qint64 eventsBefore = events.size(), audioBefore = audio.size();
        recordSecond(events, audio, s);

        Clock::time_point start = Clock::now();
        journal->sync(events, audio);
        costs.journal.push_back(usSince(start));

        // The same bytes, written as they come, left to the system to flush.
        const qint64 eventBytes = events.size() - eventsBefore;
        const qint64 audioBytes = audio.size() - audioBefore;
        start = Clock::now();
        const bool written =
            ::write(plain, events.data() + eventsBefore, size_t(eventBytes)) == eventBytes &&
            ::write(plain, audio.data() + audioBefore, size_t(audioBytes)) == audioBytes;
        costs.plain.push_back(usSince(start));
        if (!written)
            std::fprintf(stderr, "plain write failed\n");
        costs.bytesPerSecond = eventBytes + audioBytes;
    }
    ::close(plain);
    ::unlink(plainPath.constData());
    journal->discard();
    return costs;
}

void report(const char* name, const Costs& costs)
{
    const double journal = mean(costs.journal), plain = mean(costs.plain);
    std::printf("%-26s %6lld B/s  journal %8.1f us (p99 %8.1f)  plain write %6.1f us  "
                "ratio %7.1f\n",
                name, static_cast<long long>(costs.bytesPerSecond), journal,
                percentile(costs.journal, 0.99), plain, plain > 0 ? journal / plain : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool quick = args.removeAll(QStringLiteral("--quick")) > 0;
    const int seconds = quick ? 20 : 120;
    QTemporaryDir own(QDir::current().filePath(QStringLiteral("bench_journal-XXXXXX")));
    const QString folder = args.isEmpty() ? own.path() : args.first();

    std::printf("journal sync per second of recording (%d pen records + %d bytes of voice), "
                "in %s\n",
                kPacketsPerSecond, AudioPacket::kBytes, qPrintable(folder));
    report("fresh page", measure(folder, 0, seconds));
    report("after an hour's recording", measure(folder, 3600, seconds));
    return 0;
}
