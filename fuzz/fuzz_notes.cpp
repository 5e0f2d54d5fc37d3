// Feeds arbitrary bytes to a student's notes replay: at once onto a keyed
// note layer (as a section's notes show), and paced and stored (as the
// player replays them), on an ordinary and a scaled surface. Nothing may read
// or write outside a buffer, no layer may grow past the surface's cap, and
// the work budget must hold: a pass that meets it says so exactly once and
// applies nothing after, one that does not says nothing.
#include "core/notes/NotePlayer.h"
#include "core/raster/PageSurface.h"

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

namespace {

// Small enough that a few dozen whole-page records meet it, and that a
// fixed number of runs stays quick on a small machine.
constexpr qint64 kBudget = 1000 * 1000;

void replay(QByteArrayView stream, int scale, bool silent)
{
    lsn::PageSurface surface;
    surface.setScale(scale);
    surface.reset(QSize(160, 120), Qt::white);
    lsn::Layer* layer =
        surface.createLayer(0, QSize(160, 120), QRectF(0, 0, 160, 120), lsn::DrawMode::Key);
    layer->image().fill(0xFFFFFFFF);
    layer->setKey(layer->image().pixel(0, 0));
    lsn::NotePlayer player(surface);
    int stops = 0;
    player.setDiagnostics([&](const lsn::Diagnostic& fault) {
        if (fault.source == lsn::DiagnosticSource::WorkBudget)
            ++stops;
    });
    QByteArray stored;
    lsn::NotePlayer::Options options;
    options.silent = silent;
    options.store = &stored;
    options.wait = [](quint16) {};
    options.budget = kBudget;
    options.pageIndex = 0;
    const lsn::NotePlayStats stats = player.play(layer, stream, options);
    if (stops != (stats.budgetSpent ? 1 : 0))
        std::abort();
    // The pass stopped at the record that would go past the budget: what
    // was kept is a prefix of the stream, and no longer than it.
    if (stored.size() > stream.size())
        std::abort();
    for (int i = 0; i < surface.layerCount(); ++i) {
        const QImage& bitmap = surface.layerAt(i)->image();
        if (qint64(bitmap.width()) * bitmap.height() > surface.layerPixelCap())
            std::abort();
    }
    surface.composite();
}

} // namespace

// Fontconfig keeps its font caches until the process ends; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // One ink worker whatever the machine: its path is still taken, and a
    // fixed run costs the same on a large machine as on a small one (each
    // input starts the workers anew, which the sanitizer makes dear).
    qputenv("LSN_INK_WORKERS", "1");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView stream(reinterpret_cast<const char*>(data), qsizetype(size));
    replay(stream, 1, true);
    replay(stream, size % 2 ? 2 : 1, false);
    return 0;
}
