// Canvas objects while the teacher places them.
//
// Insert and move: inserting a 64 x 48 picture and moving it ten times
// through the selection frame, while recording, each step composed into
// the window's picture (DrawCanvas::insertPicture, placeSelected,
// takeDirtyRect, composeInto), on a 1920 x 1080 page that already holds 200
// objects, as a ratio to the same on a page holding one, the two taking
// turns (target <= 1.5).
//
// Saving photos: 50 photos of 4000 x 3000 (JPEG files) inserted as
// compressed pictures and the page stored (insertPictureFile,
// prepareForStore, SerializePage), as a ratio to the plain work of storing
// the same photos as the page keeps them: each decoded, scaled to the
// ImagePrinterSize limit (1024 wide) and encoded as JPEG of quality 85
// (target <= 1.2).
//
//   bench_objects [--quick]
//     --quick: 8 photos and a fifth of the rounds

#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/record/TickSource.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

using namespace lsn;
using Clock = std::chrono::steady_clock;

namespace {

const QSize kPage(1920, 1080);

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double mean(const std::vector<double>& values)
{
    return values.empty()
               ? 0
               : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

QImage smallPicture(int seed)
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 4 + seed) % 256, (y * 5 + seed * 3) % 256, 128));
    return image;
}

// A photo-like picture: gradients with noise, different for every seed.
QByteArray photoJpeg(int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x / 16 + seed * 17) % 256, (y / 12 + seed * 5) % 256,
                          int(random() % 48) + 100);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

void placeObjects(DrawCanvas& canvas, int count)
{
    std::mt19937 random(11);
    for (int i = 0; i < count; ++i) {
        const QPoint at(int(random() % 1800), int(random() % 1000));
        canvas.insertPicture(smallPicture(i), QRect(at, QSize()));
    }
}

double insertAndMove(DrawCanvas& canvas, QImage& shown, int seed)
{
    const auto start = Clock::now();
    canvas.insertPicture(smallPicture(seed), QRect(QPoint(900, 500), QSize()));
    QRect at(900, 500, 64, 48);
    for (int step = 0; step < 10; ++step) {
        at.translate(7, 3);
        canvas.placeSelected(at);
        canvas.composeInto(shown, canvas.takeDirtyRect());
    }
    const double ms = msSince(start);
    canvas.deleteSelected(); // the page keeps its count
    canvas.composeInto(shown, canvas.takeDirtyRect());
    return ms;
}

void benchInsertAndMove(int rounds)
{
    ManualTickSource clock(1000);
    DrawCanvas dense(clock);
    DrawCanvas sparse(clock);
    dense.setupPage(kPage, 39);
    sparse.setupPage(kPage, 39);
    placeObjects(dense, 200);
    placeObjects(sparse, 1);
    dense.startRecording();
    sparse.startRecording();
    QImage denseShown;
    QImage sparseShown;
    dense.composeInto(denseShown, dense.takeDirtyRect());
    sparse.composeInto(sparseShown, sparse.takeDirtyRect());
    std::vector<double> denseMs;
    std::vector<double> sparseMs;
    for (int i = 0; i < rounds; ++i) {
        clock.advance(20);
        denseMs.push_back(insertAndMove(dense, denseShown, i));
        sparseMs.push_back(insertAndMove(sparse, sparseShown, i));
    }
    std::printf("insert + 10 moves: %.3f ms with 200 objects, %.3f ms with 1; ratio %.2f "
                "(target <= 1.5)\n",
                mean(denseMs), mean(sparseMs), mean(denseMs) / mean(sparseMs));
}

void benchSavingPhotos(int photos)
{
    QTemporaryDir dir;
    std::vector<QByteArray> files;
    QStringList paths;
    for (int i = 0; i < photos; ++i) {
        files.push_back(photoJpeg(i));
        paths << dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
        QFile file(paths.back());
        file.open(QIODevice::WriteOnly);
        file.write(files.back());
    }

    // The plain work: decode, scale to the stored size, encode.
    auto start = Clock::now();
    qint64 plainBytes = 0;
    for (const QByteArray& bytes : files) {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        QImage image = QImageReader(&in).read();
        image = image.scaled(QSize(1024, 768), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(85);
        writer.write(image);
        plainBytes += out.size();
    }
    const double plainMs = msSince(start);

    ManualTickSource clock(1000);
    DrawCanvas canvas(clock);
    canvas.setupPage(kPage, 39);
    start = Clock::now();
    int inserted = 0;
    canvas.startRecording();
    for (const QString& path : paths)
        inserted += bool(canvas.insertPictureFile(path, PictureMode::Compressed));
    canvas.stopRecording();
    canvas.prepareForStore();
    const qint64 pageBytes = canvas.page()->SerializePage().size();
    const double pageMs = msSince(start);
    std::printf("saving %d photos of 4000 x 3000 (%d inserted): %.0f ms on the page (%.1f MB), "
                "%.0f ms plain JPEG (%.1f MB); ratio %.2f (target <= 1.2)\n",
                photos, inserted, pageMs, double(pageBytes) / 1e6, plainMs,
                double(plainBytes) / 1e6, pageMs / plainMs);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    benchInsertAndMove(quick ? 40 : 200);
    benchSavingPhotos(quick ? 8 : 50);
    return 0;
}
