// Courseware load, parse and save against bare zlib on the same payloads.
//
// Generates a 255-page courseware of about 100 MB (each page: a minute of
// speech-like GSM voice, thousands of handwriting records, a photo-like JPEG)
// and reports, in one run:
//   - load + parse of every page (resources expanded) / plain inflate of the
//     same compressed payloads                                 (target <= 1.2)
//   - save (containers built, compressed, written) / plain level-9 deflate
//     of the same streams                                      (target <= 1.1)
//   - peak memory with only the header and page table loaded, and with one
//     page parsed.
//
//   bench_courseware [PAGES]    (default 255)
//   LSN_BENCH_PHASES=1 also prints the time of each loading phase.

#include "Handwriting.h"
#include "LessonScript.h"
#include "SampleVoice.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <zlib.h>

using namespace lsn;
// The CPU time of this thread (page faults included): other work on the
// machine then disturbs the figures far less than it would wall time.
struct Clock
{
    using time_point = double;
    // Seconds as a double, so two readings subtract directly. Time spent blocked, as in waiting
    // for the disk, does not count, nor would work done on another thread.
    static double now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
};

namespace {

// The raw streams of one page, generated before any timing starts, so that both sides work on the
// same bytes and neither pays for making them.
struct PagePlan
{
    QByteArray events;
    QByteArray audio;
    QByteArray picture;
};

struct Packed
{
    QByteArray data;
    // A zlib stream does not record its expanded length, so it is kept here for the inflating side
    // to size its buffer.
    qint64 plainSize;
};

double secondsSince(Clock::time_point start)
{
    return Clock::now() - start;
}

// Reads one figure from the process status. The colon is part of the key, so a longer field name
// with the same beginning does not match; std::stol skips the blanks before the number and stops
// at the unit after it. Gives -1 when the field is absent.
long procStatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

// Writing 5 makes Linux set VmHWM back to the current resident size, so the next VmHWM reading
// covers only what happened since. The temporary stream is flushed and closed at the end of the
// statement, before any measured work.
void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

QByteArray photoLikeJpeg(quint32 seed)
{
    std::mt19937 random(seed);
    QImage image(860, 645, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 stores each pixel as one 32-bit QRgb, so the row can be written in place.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int base = (x * 255 / image.width() + y * 255 / image.height()) / 2;
            const auto n = static_cast<int>(random() % 96);
            // Red and green can overshoot and qRgb keeps only the low eight bits: base 250 with n
            // = 95 makes 345, which would wrap to 89 without the limit. Blue peaks at 95 * 2 = 190
            // and needs none.
            line[x] = qRgb(std::min(255, base + n), std::min(255, 255 - base + n / 2), n * 2);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return jpeg;
}

// Makes the input of both sides: per page 24 written characters, 60 seconds of voice and a
// picture, the last two seeded from the page number. Ends the process with status 2 if the stroke
// data cannot be read.
std::vector<PagePlan> makePlans(int pages)
{
    samples::Handwriting hand;
    const QString medians =
        QStringLiteral(LSN_SOURCE_DIR "/samples/handwriting/medians-excerpt.json");
    if (!hand.load(medians)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(medians));
        std::exit(2);
    }
    const QList<QChar> characters = hand.characters();
    std::vector<PagePlan> plans(static_cast<size_t>(pages));
    for (int p = 0; p < pages; ++p) {
        PagePlan& plan = plans[static_cast<size_t>(p)];
        MemoryStream events;
        samples::LessonScript script(events);
        for (int c = 0; c < 24; ++c) {
            // Each page starts one character further into the list than the page before and wraps
            // at its end, so neighbouring pages differ in content. The grid has six columns: c = 7
            // starts at (160, 160) and the last, c = 23, at (720, 440).
            const QChar ch = characters[(p + c) % characters.size()];
            hand.write(script, ch, QPointF(20 + (c % 6) * 140, 20 + (c / 6) * 140), 130,
                       {3, static_cast<quint8>(c % 40), 0});
        }
        plan.events = events.bytes();
        plan.audio = samples::speechLikeVoice(60, static_cast<quint32>(p + 1));
        plan.picture = photoLikeJpeg(static_cast<quint32>(p + 1));
    }
    return plans;
}

TStreamZLibListV3ListV3 buildCourseware(const std::vector<PagePlan>& plans)
{
    TStreamZLibListV3ListV3 courseware;
    for (const PagePlan& plan : plans) {
        auto page = std::make_shared<TStreamZLibListV3>();
        page->ensureStreams();
        // The page is added only at the end of the loop body, so the count is still one short of
        // this page's number.
        page->Entry.setTitle(QStringLiteral("第 %1 节").arg(courseware.pageCount() + 1));
        page->Entry.setWidth(900);
        page->Entry.setHeight(600);
        page->Entry.setColorIndex(39);
        page->Entry.setDuration(60);
        page->EventStream->assign(plan.events);
        page->AudioStream->assign(plan.audio);
        // The id must stay 1, since timeOurLoad and reportMemory ask for the picture by that
        // number.
        page->AddResource(std::make_unique<TStreamZLibV3>(1, ResourceState::Plain, plan.picture));
        courseware.AddPage(page);
    }
    return courseware;
}

Packed deflate9(const QByteArray& plain)
{
    // The bound covers even data that does not shrink, so the output cannot run out of room. The
    // size goes in as the buffer's capacity and comes back as the length used, to which the buffer
    // is then cut.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(plain.constData()), static_cast<uLong>(plain.size()),
              Z_BEST_COMPRESSION);
    out.resize(static_cast<qsizetype>(size));
    return {out, plain.size()};
}

double timeBaselineSave(const std::vector<PagePlan>& plans, std::vector<Packed>& packed)
{
    // Emptied before the clock starts, so freeing the previous round's streams is not timed. What
    // is packed here later feeds timeBaselineLoad.
    packed.clear();
    const auto start = Clock::now();
    for (const PagePlan& plan : plans) {
        packed.push_back(deflate9(plan.events));
        packed.push_back(deflate9(plan.audio));
        packed.push_back(deflate9(plan.picture));
    }
    return secondsSince(start);
}

double timeOurSave(const std::vector<PagePlan>& plans, const QString& path)
{
    const auto start = Clock::now();
    // Building the pages belongs to the timed work. The return value is computed before the
    // courseware is destroyed, so tearing it down is not.
    TStreamZLibListV3ListV3 courseware = buildCourseware(plans);
    if (!courseware.SaveToFile(path)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(courseware.errorString()));
        std::exit(1);
    }
    return secondsSince(start);
}

// Like a loader, the baseline keeps what it expanded until the whole
// courseware is done, so both sides pay for fresh memory alike.
double timeBaselineLoad(const std::vector<Packed>& packed)
{
    const auto start = Clock::now();
    std::vector<QByteArray> kept;
    kept.reserve(packed.size());
    for (const Packed& p : packed) {
        // Left uninitialized, so the baseline is not charged for a fill that inflating overwrites
        // anyway.
        QByteArray& out = kept.emplace_back(p.plainSize, Qt::Uninitialized);
        uLongf size = static_cast<uLongf>(p.plainSize);
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(p.data.constData()),
                       static_cast<uLong>(p.data.size())) != Z_OK)
            std::exit(1);
    }
    return secondsSince(start);
}

// Times the load in three steps: reading the file, parsing each page, then fetching each picture.
// Parsing must come before the resources are asked for. The summed stream sizes go out through
// plainBytes.
double timeOurLoad(const QString& path, qint64& plainBytes)
{
    const auto start = Clock::now();
    TStreamZLibListV3ListV3 courseware;
    const int pages = courseware.LoadFromFile(path);
    if (qEnvironmentVariableIsSet("LSN_BENCH_PHASES"))
        std::printf("  load only %.3f s\n", secondsSince(start));
    plainBytes = 0;
    const auto parseStart = Clock::now();
    for (int i = 0; i < pages; ++i) {
        TStreamZLibListV3& page = *courseware.Pages[static_cast<size_t>(i)];
        if (page.ParseBlob() != 1)
            std::exit(1);
    }
    const double parse = secondsSince(parseStart);
    const auto resStart = Clock::now();
    // A loop of its own, so the phase output can tell resource time from parse time.
    for (int i = 0; i < pages; ++i) {
        TStreamZLibListV3& page = *courseware.Pages[static_cast<size_t>(i)];
        if (!page.GetResource(1))
            std::exit(1);
        plainBytes +=
            page.EventStream->size() + page.AudioStream->size() + page.GetResource(1)->size();
    }
    if (qEnvironmentVariableIsSet("LSN_BENCH_PHASES"))
        std::printf("  parse %.3f s, resources %.3f s\n", parse, secondsSince(resStart));
    return secondsSince(start);
}

void reportMemory(const QString& path)
{
    // Hands freed heap back to the system first, so that leftovers of the timing rounds do not
    // inflate the base and hide later growth.
    malloc_trim(0);
    const long base = procStatusKb("VmRSS");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    TStreamZLibListV3ListV3 courseware;
    resetPeakMemory();
    courseware.LoadIndex(file);
    const long headerPeak = procStatusKb("VmHWM") - base;
    // The index stays loaded across this reset, so the next peak includes it as well as the page.
    resetPeakMemory();
    courseware.LoadPageBlob(file, 0);
    auto& page = *courseware.Pages[0];
    page.ParseBlob();
    page.GetResource(1);
    const long pagePeak = procStatusKb("VmHWM") - base;
    // Frees the parsed page and its blob before the whole file is loaded, so they do not add to
    // the third figure.
    page.Clear();
    page.PageBlob.clear();
    malloc_trim(0);

    TStreamZLibListV3ListV3 whole;
    resetPeakMemory();
    whole.LoadFromFile(path);
    const long wholePeak = procStatusKb("VmHWM") - base;
    std::printf("peak memory above the process base (%ld KiB):\n", base);
    std::printf("  header and page table only      %8ld KiB\n", headerPeak);
    std::printf("  plus one page parsed            %8ld KiB\n", pagePeak);
    std::printf("  every page blob loaded          %8ld KiB (file %lld KiB)\n", wholePeak,
                static_cast<long long>(QFileInfo(path).size() / 1024));
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the application object, which picks its platform plugin on construction; no
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Text that is not a number reads as 0 and becomes 1 page; 300 becomes 255.
    const int pages = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 255) : 255;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.lsn");

    auto start = Clock::now();
    const std::vector<PagePlan> plans = makePlans(pages);
    std::printf("generated %d pages in %.1f s\n", pages, secondsSince(start));

    std::vector<Packed> packed;
    // Start values above any real run, so the first round replaces them. The fastest round is
    // kept, as disturbances only add time.
    double baseSave = 1e9, ourSave = 1e9, baseLoad = 1e9, ourLoad = 1e9;
    qint64 plainBytes = 0;
    // The save rounds must run first: they leave the packed streams and the file that the load
    // rounds read.
    for (int round = 0; round < 2; ++round) {
        baseSave = std::min(baseSave, timeBaselineSave(plans, packed));
        ourSave = std::min(ourSave, timeOurSave(plans, path));
    }
    for (int round = 0; round < 5; ++round) {
        baseLoad = std::min(baseLoad, timeBaselineLoad(packed));
        ourLoad = std::min(ourLoad, timeOurLoad(path, plainBytes));
    }
    const qint64 fileSize = QFileInfo(path).size();
    std::printf("courseware: %d pages, %.1f MB on disk, %.1f MB expanded\n", pages,
                static_cast<double>(fileSize) / 1e6, static_cast<double>(plainBytes) / 1e6);
    std::printf("load + parse   %.3f s   plain inflate  %.3f s   ratio %.2f (target <= 1.2)\n",
                ourLoad, baseLoad, ourLoad / baseLoad);
    std::printf("save           %.3f s   plain deflate  %.3f s   ratio %.2f (target <= 1.1)\n",
                ourSave, baseSave, ourSave / baseSave);
    // The plans and packed streams are still held here; they count in the base and so drop out of
    // the reported differences.
    reportMemory(path);
    return 0;
}
