#include "core/events/StreamFilter.h"

#include "core/events/EventReader.h"
#include "core/format/MemoryStream.h"
#include "core/prompt/Prompter.h"

#include <QCoreApplication>
#include <map>
#include <optional>

namespace lsn {

namespace {

struct Proposal
{
    int second = 0;
    int count = 0;
};

// The second with the most pen points; the earliest second wins a tie.
Proposal proposeSecond(const MemoryStream& events)
{
    std::map<int, int> penPoints;
    EventReader reader(events);
    EventRecord record;
    while (reader.next(record)) {
        if (record.kind == static_cast<quint8>(EventKind::PenPoint))
            ++penPoints[record.time];
    }
    Proposal best;
    // The map runs in ascending seconds and the comparison is strict: with 5 points each in
    // seconds 3 and 7, 3 stays. Without pen points the proposal is second 0, count 0.
    for (const auto& [second, count] : penPoints) {
        if (count > best.count)
            best = {second, count};
    }
    return best;
}

bool isFiltered(const EventRecord& record, int second)
{
    const auto kind = static_cast<EventKind>(record.kind);
    // Other kinds stamped with the same second stay, marker points included.
    return record.time == second && (kind == EventKind::PenPoint || kind == EventKind::PointerMove);
}

// The stream without the filtered records; nothing when none matched.
std::optional<QByteArray> withoutSecond(const MemoryStream& events, int second)
{
    QByteArray kept;
    kept.reserve(events.size());
    bool removed = false;
    EventReader reader(events);
    EventRecord record;
    // A cut record is not copied here, since its body is padded beyond the stream's end; its real
    // bytes are appended after the loop.
    while (reader.next(record) && record.complete) {
        if (isFiltered(record, second))
            removed = true;
        else
            kept.append(events.data() + record.offset, record.size());
    }
    // What could not be read as whole records is kept as it was.
    if (reader.stopReason() != ReadStop::End)
        kept.append(events.data() + reader.stopOffset(), events.size() - reader.stopOffset());
    if (!removed)
        return std::nullopt;
    return kept;
}

} // namespace

bool StreamFilter(MemoryStream& events, Prompter& prompter)
{
    const Proposal proposal = proposeSecond(events);
    const std::optional<QString> answer = prompter.askText(
        {QCoreApplication::translate("StreamFilter", "在%1秒中有%2个包是否正常？")
             .arg(proposal.second)
             .arg(proposal.count),
         QCoreApplication::translate("StreamFilter", "那么输入您想过滤的第几秒的所有包"),
         QString::number(proposal.second)});
    if (!answer)
        return false;

    bool isNumber = false;
    int second = answer->trimmed().toInt(&isNumber);
    if (!isNumber)
        second = proposal.second;

    std::optional<QByteArray> filtered = withoutSecond(events, second);
    if (filtered) {
        events.assign(*std::move(filtered));
        events.setPosition(events.size());
    }
    prompter.showMessage(QCoreApplication::translate("StreamFilter", "处理完毕。"),
                         MessageIcon::Information);
    return filtered.has_value();
}

} // namespace lsn
