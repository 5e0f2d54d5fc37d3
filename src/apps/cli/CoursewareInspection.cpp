#include "apps/cli/CoursewareInspection.h"

#include "apps/cli/PageLoading.h"
#include "core/events/EventSummary.h"
#include "core/format/PageSource.h"
#include "core/format/StreamZLibListV3ListV3.h"
#include "core/render/PageRenderer.h"

#include <QFile>
#include <algorithm>

namespace lsn::cli {

namespace {

// Draws the page as the player's instant rendering does and keeps the faults
// the replay went past.
void replayPage(const std::shared_ptr<TStreamZLibListV3>& page, int index, int fileVersion,
                PageInspection& info)
{
    PageRenderOptions options;
    options.mode = SetupMode::Instant;
    options.pageIndex = index;
    options.fileVersion = fileVersion;
    // These faults are kept apart from info.fault, so a page that parsed without a fault can still
    // list diagnostics.
    options.diagnostics = [&info](const Diagnostic& fault) {
        info.diagnostics << fault.toString();
    };
    renderPage(page, options);
}

void inspectPage(PageSource& source, int index, bool replay, PageInspection& info)
{
    TStreamZLibListV3& page = *source.entry(index);
    const PageEntry& entry = page.Entry;
    info.title = entry.title(&info.titleValid);
    info.width = entry.width();
    info.height = entry.height();
    info.colorIndex = entry.colorIndex();
    info.duration = entry.duration();
    info.blobOffset = entry.blobOffset();
    info.blobSize = entry.blobSize();
    const qint64 entryOffset = CoursewareHeader::kSize + qint64(PageEntry::kSize) * index;

    // A damaged page is inspected as far as it could be read.
    const bool parsed = source.state(index) == PageSource::PageState::Ready;
    info.readable = parsed && source.blobError(index).isEmpty();
    if (!source.blobError(index).isEmpty()) {
        info.fault = source.blobError(index);
        return;
    }
    for (int i = 0; i < page.resourceCount(); ++i)
        info.resourceIds << page.resourceAt(i).Id;
    if (page.AudioStream)
        info.audioBytes = page.AudioStream->size();
    if (page.EventStream) {
        const EventStreamSummary summary =
            SummarizeEvents(page.EventStream->data(), page.EventStream->size());
        info.eventCounts = summary.countsByKind;
        info.eventBytes = summary.totalBytes;
        if (parsed && summary.fault)
            info.fault = QStringLiteral("page %1: event stream: %2")
                             .arg(index + 1)
                             .arg(summary.fault->message);
    }
    if (!parsed) {
        const PageParseError& error = source.parseError(index);
        info.fault = QStringLiteral("page %1: %2 (file offset %3)")
                         .arg(index + 1)
                         .arg(error.message)
                         .arg(entry.blobOffset() + error.offset);
    } else if (!info.fault && !info.titleValid) {
        info.fault = QStringLiteral("page %1: the title is not valid GBK text (file offset %2)")
                         .arg(index + 1)
                         .arg(entryOffset);
    }
    if (replay && parsed && !info.fault)
        replayPage(source.entry(index), index, source.header().version(), info);
    // Only one page is kept in memory at a time.
    source.release(index);
}

} // namespace

int CoursewareInspection::readablePages() const
{
    return static_cast<int>(std::count_if(
        pages.begin(), pages.end(), [](const PageInspection& page) { return page.readable; }));
}

InspectionResult inspectCourseware(const QString& path, bool replay)
{
    InspectionResult result;
    if (auto problem = coursewareFileProblem(path)) {
        result.error = *problem;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return result;
    }
    PageSource source(PageSource::Policy::KeepReadable);
    const int count = source.open(file);
    if (count < 0) {
        result.error = QStringLiteral("%1: %2").arg(path, source.errorString());
        return result;
    }
    CoursewareInspection info;
    const CoursewareHeader& header = source.header();
    info.version = header.version();
    info.pageCount = count;
    info.passwordProtected = header.hasPassword();
    info.canvasWidth = header.canvasWidth();
    info.canvasHeight = header.canvasHeight();
    info.canvasColorIndex = header.canvasColorIndex();
    for (int i = 0; i < count; ++i) {
        PageInspection page;
        inspectPage(source, i, replay, page);
        info.pages << page;
    }
    result.courseware = std::move(info);
    return result;
}

} // namespace lsn::cli
