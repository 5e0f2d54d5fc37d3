#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

namespace lsn {

// Cuts the byte stream of one command connection into command texts: UTF-8,
// each ended by a zero byte. A text that is not valid UTF-8 is dropped; a text
// that grows beyond the bound without its zero ends the connection (overflowed),
// since nothing after it can be trusted to start a new text.
class CommandFramer
{
public:
    // `maxBytes` bounds one text, its terminating zero included.
    explicit CommandFramer(qsizetype maxBytes) : maxBytes_(maxBytes) {}

    // The texts that `bytes` completed, in order; nothing once overflowed.
    QStringList append(QByteArrayView bytes);

    bool overflowed() const { return overflowed_; }
    // Bytes of an unfinished text; dropped when the connection ends.
    qsizetype pendingBytes() const { return pending_.size(); }

private:
    QByteArray pending_;
    qsizetype maxBytes_;
    bool overflowed_ = false;
};

} // namespace lsn
