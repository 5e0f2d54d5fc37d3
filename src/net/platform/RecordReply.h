#pragma once

#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace lsn::net {

// A platform reply in its record layout: a UTF-8 XML document whose root's
// second child element holds the records, each an element whose values are
// its attributes. Element names are not looked at. The parser is pure and
// bounded, since the bytes come from the network.
class RecordReply
{
public:
    using Record = QMap<QString, QString>;

    struct Limits
    {
        qsizetype maxBytes = 4 * 1024 * 1024;
        int maxDepth = 16;
        int maxAttributes = 64; // on one element
        qsizetype maxRecords = 100000;
    };

    // A reply that cannot be read gives a failed RecordReply whose reason
    // says why (for the log; the windows show their own messages).
    static RecordReply parse(QByteArrayView utf8);
    static RecordReply parse(QByteArrayView utf8, const Limits& limits);

    bool ok() const { return reason_.isEmpty(); }
    const QString& reason() const { return reason_; }
    const std::vector<Record>& records() const { return records_; }

    // Fails the reply unless its first record (`firstOnly`) or every record
    // carries all of `names`: a reply without an expected attribute counts
    // as failed as a whole. A reply with no record fails `firstOnly`.
    RecordReply& require(const QStringList& names, bool firstOnly);

private:
    QString reason_;
    std::vector<Record> records_;
};

} // namespace lsn::net
