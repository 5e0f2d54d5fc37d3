#include "media/video/LessonVideo.h"

#include "core/audio/VoiceFormat.h"
#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/render/PageRenderer.h"
#include "support/CoursewareBuilder.h"
#include "support/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <gtest/gtest.h>

// Videos of lessons checked with FFmpeg's own tools, as a viewer would see them.
namespace lsn::test {
namespace {

const QString kDemo = QStringLiteral(LSN_SOURCE_DIR "/samples/demo.lsn");

// What ffprobe reports of one file: codec names in stream order, the container's length in
// seconds, and the size of its video stream, which stays invalid if there is none.
struct Probe
{
    QStringList codecs;
    double duration = 0;
    QSize size;
};

std::optional<Probe> probe(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-show_entries",
                   "stream=codec_type,codec_name,width,height:format=duration", "-of", "json",
                   path});
    // -1 waits without a time limit. A process that cannot start, or that rejects the file, ends
    // here as nullopt, which callers assert on before reading any field.
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return std::nullopt;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    Probe found;
    for (const QJsonValue& stream : root["streams"].toArray()) {
        found.codecs << stream["codec_name"].toString();
        if (stream["codec_type"].toString() == "video")
            found.size = QSize(stream["width"].toInt(), stream["height"].toInt());
    }
    found.duration = root["format"].toObject()["duration"].toString().toDouble();
    return found;
}

// The picture the video shows at `second`, decoded by ffmpeg.
QImage frameAt(const QString& video, int second, const QString& png)
{
    QProcess process;
    // -ss stands before -i, so ffmpeg seeks in the input and then writes the one frame found
    // there. If no picture gets written, the returned image is null and the callers' size checks
    // fail.
    process.start(QStringLiteral("ffmpeg"), {"-v", "error", "-y", "-ss", QString::number(second),
                                             "-i", video, "-frames:v", "1", png});
    process.waitForFinished(-1);
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Peak signal-to-noise ratio in decibels, over the red, green and blue differences of all pixels;
// higher means more alike. If each channel is off by 8, the mean square is 64 and the result 10 *
// log10(65025 / 64), about 30.1. Both images must have the same size, because b is read at a's
// coordinates.
double psnr(const QImage& a, const QImage& b)
{
    double squares = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                squares += double(d) * d;
        }
    const double mean = squares / (3.0 * a.width() * a.height());
    // Equal images would divide by zero; 99 stands for a perfect match.
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

class LessonVideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("ffprobe").isEmpty() ||
            QStandardPaths::findExecutable("ffmpeg").isEmpty())
            GTEST_SKIP()
                << "ffprobe and ffmpeg (Debian's ffmpeg package) are needed to check videos";
        ASSERT_GT(courseware.LoadFromFile(kDemo), 0) << qPrintable(courseware.errorString());
        // Taken from the loaded file, and later passed to renderPage too, so that the export and
        // the expected picture follow the same version.
        options.fileVersion = courseware.Header.version();
    }

    // Pages are parsed when asked for, and the shared page object itself is handed out, so tests
    // can read its streams afterwards. The callback holds `this` and must not outlive the fixture.
    // A parse failure becomes null plus the parser's message.
    LessonPageLoader loader()
    {
        return [this](int index, QString& error) -> std::shared_ptr<TStreamZLibListV3> {
            auto page = courseware.Pages.at(size_t(index));
            if (page->ParseBlob() < 0) {
                error = page->parseError().message;
                return nullptr;
            }
            return page;
        };
    }

    double voiceSeconds(int index)
    {
        // Called for its side effect: AudioStream is read only after the page has been parsed. The
        // error text goes to a temporary and is dropped.
        loader()(index, *std::make_unique<QString>());
        // One packet holds one second of voice. The division is between integers, so an incomplete
        // packet at the end adds nothing.
        return double(courseware.Pages[size_t(index)]->AudioStream->size() / AudioPacket::kBytes);
    }

    TempDir dir;
    TStreamZLibListV3ListV3 courseware;
    LessonVideoOptions options;
};

// Handwriting that changes all the time (section 1) and figures drawn now and
// then with long still stretches between them (section 4).
TEST_F(LessonVideoTest, ASectionPlaysAsRenderedWithItsVoice)
{
    options.fps = 4;
    // Page indexes count from 0, so 0 and 3 are sections 1 and 4; each comes with the seconds at
    // which its picture is compared.
    const std::pair<int, std::vector<int>> sections[] = {{0, {3, 12, 20}}, {3, {18, 30, 35}}};
    for (const auto& [index, seconds] : sections) {
        // The name holds a space and Chinese characters, so the export also has to cope with such
        // a path.
        const QString out = dir.file(QStringLiteral("第 %1 节.mp4").arg(index + 1));
        const LessonVideoResult result = exportLessonVideo({index}, loader(), out, options);
        ASSERT_TRUE(result.ok) << qPrintable(result.error);
        const std::optional<Probe> found = probe(out);
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->codecs.contains("h264") && found->codecs.contains("aac"))
            << qPrintable(found->codecs.join(' '));
        EXPECT_EQ(found->size, QSize(900, 600));
        // The length may be off by one frame, 0.25 s at 4 frames a second.
        EXPECT_NEAR(found->duration, voiceSeconds(index), 1.0 / options.fps);

        for (int second : seconds) {
            const QImage shown =
                frameAt(out, second, dir.file(QStringLiteral("%1-%2.png").arg(index).arg(second)));
            ASSERT_EQ(shown.size(), QSize(900, 600)) << "at second " << second;
            PageRenderOptions render;
            render.second = second;
            render.pageIndex = index;
            render.fileVersion = options.fileVersion;
            const QImage expected = renderPage(courseware.Pages[size_t(index)], render)
                                        .convertToFormat(QImage::Format_RGB32);
            // The video is lossy, so the pictures are compared for closeness: 30 dB allows a root
            // mean square error of about 8 levels out of 255.
            EXPECT_GT(psnr(shown, expected), 30.0)
                << "section " << index + 1 << " at second " << second;
        }
    }
}

TEST_F(LessonVideoTest, TheWholeLessonIsItsSectionsInTurn)
{
    options.fps = 2;
    options.scale = 0.25;
    const QString out = dir.file("lesson.mp4");
    double seconds = 0;
    // The sum covers all pages of the file while the export below names 0 to 3, so the two agree
    // only for a lesson of four pages.
    for (int i = 0; i < courseware.pageCount(); ++i)
        seconds += voiceSeconds(i);
    QList<double> reported;
    // Returning true lets the export go on. The values are kept to check that progress never runs
    // backwards and ends at exactly 1.
    options.progress = [&](double done, qint64) {
        reported << done;
        return true;
    };
    const LessonVideoResult result = exportLessonVideo({0, 1, 2, 3}, loader(), out, options);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    const std::optional<Probe> found = probe(out);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size, QSize(224, 150)); // a quarter, rounded down to even
    // One frame of tolerance for the whole lesson, not one per section: rounding errors must not
    // add up from page to page.
    EXPECT_NEAR(found->duration, seconds, 1.0 / options.fps);
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_DOUBLE_EQ(reported.last(), 1.0);
}

TEST_F(LessonVideoTest, ACancelOrAFailureLeavesNoVideo)
{
    const QString out = dir.file("old.mp4");
    {
        QFile old(out);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the video of yesterday");
    }
    int calls = 0;
    // The twentieth call returns false, which cancels an export already under way.
    options.progress = [&](double, qint64) { return ++calls < 20; };
    const LessonVideoResult cancelled = exportLessonVideo({0}, loader(), out, options);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the video of yesterday");
    // The old video is the only file in the folder, so no partial output was left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.mp4"});

    // The counter is already at 20, so the old callback would cancel the next exports before they
    // reach the failures meant here.
    options.progress = {};
    const LessonVideoResult unwritable =
        exportLessonVideo({0}, loader(), dir.file("no folder/out.mp4"), options);
    EXPECT_FALSE(unwritable.ok);
    EXPECT_FALSE(unwritable.error.isEmpty());

    const LessonVideoResult broken = exportLessonVideo(
        {0, 1},
        [&](int index, QString& error) -> std::shared_ptr<TStreamZLibListV3> {
            // Page 0 loads normally and only the second page fails; the loader's message must come
            // out unchanged.
            if (index == 1) {
                error = QStringLiteral("page 2 is damaged");
                return nullptr;
            }
            return loader()(index, error);
        },
        dir.file("broken.mp4"), options);
    EXPECT_EQ(broken.error, "page 2 is damaged");
    EXPECT_FALSE(QFile::exists(dir.file("broken.mp4")));
}

// The program closing as the export reaches a page that would take minutes
// to draw: its first frame ends early and the export leaves nothing.
TEST_F(LessonVideoTest, AStopEndsTheExportWithoutDrawingThePageOut)
{
    std::stop_source closing;
    options.stop = closing.get_token();
    const LessonPageLoader heavy = [&](int, QString&) {
        auto page = std::make_shared<TStreamZLibListV3>();
        page->ensureStreams();
        page->Entry.setWidth(4096);
        page->Entry.setHeight(2048);
        page->EventStream->assign(heavyPenEvents(200000));
        closing.request_stop(); // lands before or while the first frame draws
        return page;
    };
    const LessonVideoResult stopped = exportLessonVideo({0}, heavy, dir.file("heavy.mp4"), options);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// A page without voice plays at its records' own pace over silence; an odd
// size loses its last column and row; a page of another shape is centred on
// black.
TEST_F(LessonVideoTest, APageWithoutVoiceLastsAsLongAsItsDrawing)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(101);
    page->Entry.setHeight(81);
    page->Entry.setColorIndex(39);
    AppendRecord(*page->EventStream, 0, PointerMove{10, 10, 0});
    // The last record is stamped second 3, and with no voice on this page that stamp gives its
    // length.
    AppendRecord(*page->EventStream, 3, PenPoint{90, 70, 500, 4, 16, 0});
    auto narrow = std::make_shared<TStreamZLibListV3>();
    narrow->ensureStreams();
    narrow->Entry.setWidth(40);
    narrow->Entry.setHeight(80);
    narrow->Entry.setColorIndex(39);
    narrow->AudioStream->assign(QByteArray(AudioPacket::kBytes, '\0'));
    options.fps = 5;
    const QString out = dir.file("quiet.mp4");
    const LessonVideoResult result = exportLessonVideo(
        {0, 1}, [&](int index, QString&) { return index == 0 ? page : narrow; }, out, options);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    // The second page's single voice packet makes 1000 ms, which leaves 3000 ms for the silent
    // first page.
    EXPECT_EQ(result.lengthMs, 4000);
    const std::optional<Probe> found = probe(out);
    ASSERT_TRUE(found);
    // The first page sets the size of the video: 101 x 81 becomes 100 x 80.
    EXPECT_EQ(found->size, QSize(100, 80));
    EXPECT_TRUE(found->codecs.contains("aac"));
    EXPECT_NEAR(found->duration, 4.0, 1.0 / options.fps);

    // Second 3 is where the second page begins. It is 40 wide in a frame of 100, so it covers
    // columns 30 to 69: column 5 lies outside it and column 50 inside. The grey limits leave room
    // for compression.
    const QImage last = frameAt(out, 3, dir.file("narrow.png"));
    ASSERT_EQ(last.size(), QSize(100, 80));
    EXPECT_LT(qGray(last.pixel(5, 40)), 40);   // black beside the page
    EXPECT_GT(qGray(last.pixel(50, 40)), 215); // the white page in the middle
}

} // namespace
} // namespace lsn::test
