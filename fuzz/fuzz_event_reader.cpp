// Feeds arbitrary bytes to everything that reads event streams and page
// tables: the record reader, the summary of the command-line tool, every
// typed body and the table reader. Reads must stay inside the input, and a
// decoded body must survive being written back.
#include "core/events/EventReader.h"
#include "core/events/EventSummary.h"
#include "core/events/EventWriter.h"
#include "core/events/PageTables.h"
#include "core/format/MemoryStream.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <variant>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

template <typename Body>
constexpr bool carriesText =
    std::is_same_v<Body, lsn::LessonPause> || std::is_same_v<Body, lsn::TextBlock> ||
    std::is_same_v<Body, lsn::MediaCue> || std::is_same_v<Body, lsn::LinkObject>;

// Writes a decoded body back and reads it again: the second read must equal
// the first for every body without text (text may lose invalid GBK bytes).
template <typename Body> void rewrite(const Body& body)
{
    std::array<char, Body::kSize> bytes{};
    body.write(bytes.data());
    if constexpr (!carriesText<Body>)
        require(Body::read(bytes.data()) == body);
}

void readRecords(const char* data, qint64 size)
{
    lsn::EventReader reader(data, size);
    lsn::EventRecord record;
    qint64 lastEnd = 0;
    while (reader.next(record)) {
        require(record.offset == lastEnd);
        require(record.body.size() == lsn::BodySize(record.kind));
        lastEnd = record.offset + record.size();
        std::visit(
            [](const auto& body) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(body)>, std::monostate>)
                    rewrite(body);
            },
            lsn::decodeBody(record));
    }
    require(reader.stopReason() != lsn::ReadStop::None);
    require(reader.position() <= size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qint64>(size);
    readRecords(bytes, length);

    const lsn::EventStreamSummary summary = lsn::SummarizeEvents(bytes, length);
    require(summary.totalBytes == length && summary.readBytes <= length);

    // The page tables are read from a stream, as the page container holds them.
    const lsn::MemoryStream table(QByteArray(bytes, static_cast<qsizetype>(size)));
    const lsn::PageTableEntries entries = lsn::readPageTable(table);
    require(entries.stopOffset <= length);
    return 0;
}
