#include "net/lesson/WebLessonIndex.h"

namespace lsn::net {

namespace {

WebLessonIndex refused(WebLessonIndex index, WebLessonIndex::Fault fault, const QString& reason)
{
    index.fault = fault;
    index.reason = reason;
    return index;
}

} // namespace

WebLessonIndex WebLessonIndex::readHeader(const QByteArray& head, qint64 fileSize)
{
    WebLessonIndex index;
    if (head.size() < CoursewareHeader::kSize || head.size() > kHeadRequest)
        return refused(index, Fault::NotLesson,
                       QStringLiteral("the header answer has %1 bytes").arg(head.size()));
    index.header.assign(head.constData());
    const quint8 version = index.header.version();
    if (version <= FormatVersion::kLastTooOld)
        return refused(index, Fault::TooOld, QStringLiteral("format version %1").arg(version));
    if (version > FormatVersion::kWritten)
        return refused(index, Fault::NotLesson,
                       QStringLiteral("format version %1 is unknown").arg(version));
    const qint64 tableEnd = tableOffset() + index.tableSize();
    if (fileSize >= 0 && tableEnd > fileSize)
        return refused(index, Fault::NotLesson,
                       QStringLiteral("a table of %1 sections runs past the file's %2 bytes")
                           .arg(index.pageCount())
                           .arg(fileSize));
    return index;
}

void WebLessonIndex::readTable(const QByteArray& table, qint64 fileSize)
{
    if (table.size() != tableSize()) {
        *this = refused(*this, Fault::NotLesson,
                        QStringLiteral("the table answer has %1 bytes, not %2")
                            .arg(table.size())
                            .arg(tableSize()));
        return;
    }
    pages.clear();
    qint64 expected = tableOffset() + tableSize();
    for (int i = 0; i < pageCount(); ++i) {
        PageEntry entry;
        entry.assign(table.constData() + qint64(PageEntry::kSize) * i);
        const qint64 end = qint64(entry.blobOffset()) + entry.blobSize();
        if (entry.blobOffset() != expected || (fileSize >= 0 && end > fileSize)) {
            pages.clear();
            *this = refused(*this, Fault::NotLesson,
                            QStringLiteral("section %1 lies at bytes %2 to %3, outside its place")
                                .arg(i + 1)
                                .arg(entry.blobOffset())
                                .arg(end));
            return;
        }
        expected = end;
        pages.push_back(entry);
    }
}

} // namespace lsn::net
