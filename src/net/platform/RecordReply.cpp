#include "net/platform/RecordReply.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

namespace lsn::net {

RecordReply RecordReply::parse(QByteArrayView utf8)
{
    return parse(utf8, Limits{});
}

RecordReply RecordReply::parse(QByteArrayView utf8, const Limits& limits)
{
    RecordReply reply;
    const auto fail = [&reply](const QString& reason) {
        reply.records_.clear();
        reply.reason_ = reason;
        return reply;
    };
    if (utf8.size() > limits.maxBytes) {
        return fail(QStringLiteral("reply of %1 bytes, more than %2")
                        .arg(utf8.size())
                        .arg(limits.maxBytes));
    }
    // The reader would quietly turn bad bytes into U+FFFD; a name or a key
    // changed that way is worse than a failure.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(utf8);
    if (decoder.hasError()) {
        return fail(QStringLiteral("reply is not UTF-8"));
    }
    QXmlStreamReader reader(text);
    int depth = 0;
    int rootChildren = 0;
    bool inRecords = false;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            // No document types: they bring entity expansion and nothing a
            // reply needs (an HTML page starts with one).
            return fail(QStringLiteral("reply has a document type declaration"));
        case QXmlStreamReader::StartElement:
            if (depth == 0) {
                if (sawRoot) {
                    return fail(QStringLiteral("reply has more than one root element"));
                }
                sawRoot = true;
            }
            ++depth;
            if (depth > limits.maxDepth) {
                return fail(QStringLiteral("reply nests deeper than %1").arg(limits.maxDepth));
            }
            if (reader.attributes().size() > limits.maxAttributes) {
                return fail(QStringLiteral("element with more than %1 attributes")
                                .arg(limits.maxAttributes));
            }
            if (depth == 2) {
                inRecords = ++rootChildren == 2;
            } else if (depth == 3 && inRecords) {
                if (static_cast<qsizetype>(reply.records_.size()) >= limits.maxRecords) {
                    return fail(
                        QStringLiteral("reply has more than %1 records").arg(limits.maxRecords));
                }
                Record record;
                for (const auto& attribute : reader.attributes()) {
                    record.insert(attribute.qualifiedName().toString(),
                                  attribute.value().toString());
                }
                reply.records_.push_back(std::move(record));
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == 2) {
                inRecords = false;
            }
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        return fail(QStringLiteral("reply is not XML: %1 (line %2)")
                        .arg(reader.errorString())
                        .arg(reader.lineNumber()));
    }
    if (!sawRoot) {
        return fail(QStringLiteral("reply has no root element"));
    }
    if (rootChildren < 2) {
        return fail(QStringLiteral("reply's root has no second child holding the records"));
    }
    return reply;
}

RecordReply& RecordReply::require(const QStringList& names, bool firstOnly)
{
    if (!ok()) {
        return *this;
    }
    if (records_.empty()) {
        if (firstOnly) {
            records_.clear();
            reason_ = QStringLiteral("reply has no record");
        }
        return *this;
    }
    const std::size_t checked = firstOnly ? 1 : records_.size();
    for (std::size_t i = 0; i < checked; ++i) {
        for (const QString& name : names) {
            if (!records_[i].contains(name)) {
                reason_ = QStringLiteral("record %1 lacks the attribute %2").arg(i + 1).arg(name);
                records_.clear();
                return *this;
            }
        }
    }
    return *this;
}

} // namespace lsn::net
