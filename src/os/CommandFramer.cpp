/*
 * Collects a connection's bytes until a zero completes a text, and keeps the unfinished rest for
 * the next append().
 */
#include "os/CommandFramer.h"

#include <QStringDecoder>

namespace lsn {

QStringList CommandFramer::append(QByteArrayView bytes)
{
    QStringList texts;
    if (overflowed_)
        return texts;
    pending_.append(bytes);
    qsizetype start = 0;
    for (qsizetype zero; (zero = pending_.indexOf('\0', start)) >= 0; start = zero + 1) {
        if (zero - start + 1 > maxBytes_) {
            overflowed_ = true;
            break;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(QByteArrayView(pending_).sliced(start, zero - start));
        if (!utf8.hasError())
            texts.append(std::move(text));
    }
    // A waiting text needs room for its zero: with a bound of 4, three bytes may wait and a fourth
    // overflows.
    if (!overflowed_ && pending_.size() - start >= maxBytes_)
        overflowed_ = true;
    if (overflowed_)
        pending_.clear();
    else
        pending_.remove(0, start);
    return texts;
}

} // namespace lsn
