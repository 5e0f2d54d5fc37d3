#include "core/record/JournalRecovery.h"

#include "core/audio/VoiceFormat.h"
#include "core/events/EventReader.h"
#include "core/format/StreamZLibListV3ListV3.h"

#include <QDir>
#include <algorithm>
#include <limits>

namespace lsn {

namespace {

// The last second the records reach; -1 without records.
int lastSecondOf(const QByteArray& events)
{
    int lastSecond = -1;
    EventReader reader(events.constData(), events.size());
    EventRecord record;
    while (reader.next(record))
        lastSecond = std::max<int>(lastSecond, record.time);
    return lastSecond;
}

qint16 clampSeconds(qint64 seconds)
{
    return static_cast<qint16>(std::clamp<qint64>(seconds, 0, std::numeric_limits<qint16>::max()));
}

} // namespace

QStringList findJournals(const QString& folder)
{
    const QDir dir(folder);
    QStringList found;
    for (const QString& name :
         dir.entryList({QStringLiteral("*.") + JournalFormat::suffix()}, QDir::Files, QDir::Name))
        found << dir.filePath(name);
    return found;
}

std::shared_ptr<TStreamZLibListV3> restoredPage(const JournalContents& journal)
{
    if (!journal.ok())
        return nullptr;
    auto page = std::make_shared<TStreamZLibListV3>();
    page->ensureStreams();
    page->Entry.setTitle(QStringLiteral("第 1 节"));
    page->Entry.setWidth(journal.header.pageSize.width());
    page->Entry.setHeight(journal.header.pageSize.height());
    page->Entry.setColorIndex(static_cast<quint8>(journal.header.colorIndex));
    page->EventStream->assign(journal.events);
    page->AudioStream->assign(journal.audio);
    const qint64 voiced = journal.audio.size() / AudioPacket::kBytes;
    page->Entry.setDuration(
        clampSeconds(voiced > 0 ? voiced : qint64(lastSecondOf(journal.events)) + 1));
    return page;
}

JournalSummary summarizeJournal(const QString& path)
{
    JournalSummary summary;
    summary.path = path;
    summary.outline = outlineJournal(path);
    summary.voiceSeconds = summary.outline.audioBytes / AudioPacket::kBytes;
    return summary;
}

bool writeRecoveredCourseware(const JournalContents& journal, const QString& fileName,
                              QString* error)
{
    auto failed = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    std::shared_ptr<TStreamZLibListV3> page = restoredPage(journal);
    if (!page)
        return failed(journal.error);
    const QSize size = journal.header.pageSize;
    // Must come before the casts to quint16 below, which would wrap a larger value: 65537 would
    // become 1.
    if (size.width() <= 0 || size.height() <= 0 || size.width() > 0xFFFF || size.height() > 0xFFFF)
        return failed(QStringLiteral("the journal's page size %1 x %2 is not a page's")
                          .arg(size.width())
                          .arg(size.height()));
    TStreamZLibListV3ListV3 courseware;
    courseware.Header.setCanvasWidth(static_cast<quint16>(size.width()));
    courseware.Header.setCanvasHeight(static_cast<quint16>(size.height()));
    courseware.Header.setCanvasColorIndex(static_cast<quint8>(journal.header.colorIndex));
    courseware.AddPage(page);
    if (!courseware.SaveToFile(fileName))
        return failed(QStringLiteral("%1: %2").arg(fileName, courseware.errorString()));
    return true;
}

} // namespace lsn
