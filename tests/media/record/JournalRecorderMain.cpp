// A recording as the editor makes it, for the crash test: a canvas records
// the default capture device, scripted strokes are drawn from a timer, and
// the recording journal is synced after every packet and every second. It
// runs until it is killed.
//
//   journal_recorder STATE_FOLDER
// prints "recording JOURNAL" once the recording has started.

#include "core/prompt/Prompter.h"
#include "core/record/CanvasJournal.h"
#include "core/record/DrawCanvas.h"
#include "core/record/PacketHookCapture.h"
#include "core/record/TickSource.h"
#include "media/audio/QtAudioCapture.h"

#include <QGuiApplication>
#include <QTimer>
#include <cstdio>

using namespace lsn;

namespace {

// One stroke a second, each a row lower: stroke k runs through second k.
constexpr int kStepMs = 50;
constexpr int kStepsPerStroke = 1000 / kStepMs;

QPoint strokePoint(int stroke, int step)
{
    return {40 + 25 * step, 40 + 40 * stroke + (step % 2) * 6};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: journal_recorder STATE_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);

    SilentPrompter prompter;
    QtAudioCapture device(prompter);
    CanvasJournal journal(folder, QStringLiteral("journal_recorder"));
    std::unique_ptr<TickSource> ticks = systemTickSource();
    DrawCanvas* page = nullptr;
    auto sync = [&] {
        if (page && !journal.sync(*page))
            std::fprintf(stderr, "%s\n", qPrintable(journal.errorString()));
    };
    PacketHookCapture capture(device, sync);
    DrawCanvas canvas(*ticks, &capture);
    page = &canvas;
    canvas.setupPage(QSize(640, 480), 39);
    canvas.tools().choosePen(PenKind::Ballpoint);
    canvas.tools().penWidth = 3;
    canvas.tools().colorIndex = 4;

    canvas.startRecording();
    if (canvas.captureResult() != 0) {
        std::fprintf(stderr, "capture failed: %d\n", canvas.captureResult());
        return 3;
    }
    if (!journal.recordingStarted(canvas, QString())) {
        std::fprintf(stderr, "%s\n", qPrintable(journal.errorString()));
        return 4;
    }

    QTimer second;
    QObject::connect(&second, &QTimer::timeout, [&] {
        canvas.recordingTimerTick();
        sync();
    });
    second.start(1000);

    int stroke = 0, step = 0;
    QTimer pen;
    pen.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pen, &QTimer::timeout, [&] {
        const QPoint at = strokePoint(stroke, step);
        if (step == 0)
            canvas.mousePress(at, PointerButton::Left);
        else
            canvas.mouseMove(at);
        if (++step == kStepsPerStroke) {
            canvas.mouseRelease(at, PointerButton::Left);
            step = 0;
            ++stroke;
        }
    });
    pen.start(kStepMs);

    std::printf("recording %s\n", qPrintable(journal.journal()->path()));
    std::fflush(stdout);
    return app.exec();
}
