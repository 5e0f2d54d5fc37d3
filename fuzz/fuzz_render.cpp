// Feeds arbitrary bytes to the interpreter as a page's event stream, with a
// small picture resource and a logo, in the player's timed replay (the first
// half as a seek), its instant rendering and the editor's rebuild, with and
// without ink workers. Nothing may read or write outside a buffer, no layer
// may grow past the surface's cap, and the page must keep within its
// resource budget: layer count and layer memory, page area, and the bytes the
// page expanded. A page that meets its work budget stops there and says so
// once.
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/PlaybackPacer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray smallPng()
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(0xFF3060C0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void render(const std::shared_ptr<lsn::TStreamZLibListV3>& page,
            const lsn::PlaybackProfile& profile, lsn::SetupMode mode, int inkWorkers)
{
    lsn::PageSurface surface;
    lsn::NoWaitPacer pacer;
    lsn::InterpreterObserver observer;
    lsn::EventInterpreter interpreter(surface, pacer, observer, profile);
    interpreter.setInkWorkers(inkWorkers);
    int stops = 0;
    interpreter.setDiagnostics([&](const lsn::Diagnostic& fault) {
        if (fault.source == lsn::DiagnosticSource::WorkBudget)
            ++stops;
    });
    // Small enough that a few hundred whole-page records meet it.
    interpreter.setWorkBudget(8 * 1000 * 1000);
    lsn::PageSetup setup = lsn::PageSetup::of(*page, 0, 4, mode);
    setup.withObjects = false;
    interpreter.setupPage(page, setup);
    if (mode == lsn::SetupMode::Timed) {
        interpreter.fastForward(page->EventStream->size() / 2);
        while (interpreter.applyRecord(false)) {
        }
    }
    // The work budget: a page that meets it says so once and applies
    // nothing more; one that does not says nothing.
    if (stops != (interpreter.budgetSpent() ? 1 : 0))
        std::abort();
    if (interpreter.budgetSpent() &&
        (interpreter.applyRecord(true) || interpreter.fastForward(page->EventStream->size()) != 0))
        std::abort();
    for (int i = 0; i < surface.layerCount(); ++i) {
        const QImage& bitmap = surface.layerAt(i)->image();
        if (qint64(bitmap.width()) * bitmap.height() > surface.layerPixelCap())
            std::abort();
    }
    // The resource budget: a run past any of these is a finding.
    const QSize size = surface.size();
    if (qint64(size.width()) * size.height() > lsn::PageSurface::maxPageArea ||
        surface.layerCount() > lsn::PageSurface::maxLayers ||
        surface.layerBytes() > lsn::PageSurface::layerBudgetBytes ||
        page->expandedBytes() > lsn::kPageExpandBudget)
        std::abort();
    interpreter.composite();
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
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QByteArray picture = smallPng();
    auto page = std::make_shared<lsn::TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setWidth(160);
    page->Entry.setHeight(120);
    page->Entry.setColorIndex(size > 0 ? data[0] % 41 : 39);
    page->EventStream->assign(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    page->AddResource(std::make_unique<lsn::TStreamZLibV3>(1, lsn::ResourceState::Plain, picture));
    page->LogoStream->assign(picture);
    const int workers = int(size % 3);
    render(page, lsn::PlaybackProfile::timedPlayer(size % 2 ? 3 : 4), lsn::SetupMode::Timed,
           workers);
    render(page, lsn::PlaybackProfile::instantPlayer(), lsn::SetupMode::Instant, workers);
    render(page, lsn::PlaybackProfile::editorRebuild(), lsn::SetupMode::Timed, workers);
    return 0;
}
