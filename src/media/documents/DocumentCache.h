#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Converted documents kept per user, keyed by the digest of the document's
// content, so that a presentation is converted once however often it is
// shown and whatever file or page it comes from.
namespace lsn {

class DocumentCache
{
public:
    // `folder` empty: defaultFolder().
    explicit DocumentCache(QString folder = {});

    // $XDG_CACHE_HOME/lsn, else ~/.cache/lsn.
    static QString defaultFolder();
    // SHA-256 of `document`, in lowercase hexadecimal.
    static QString digest(const QByteArray& document);

    const QString& folder() const { return folder_; }
    QString pdfPath(const QString& digest) const;
    // The PDF kept for `digest`, when there is one.
    std::optional<QByteArray> pdf(const QString& digest) const;
    // Keeps `pdf` for `digest`, replacing the file as a whole; false when it
    // cannot be written (the conversion is then simply not kept).
    bool storePdf(const QString& digest, const QByteArray& pdf) const;

private:
    QString folder_;
};

} // namespace lsn
