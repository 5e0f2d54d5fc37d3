#pragma once

#include "core/format/StreamZLibListV3.h"

#include <QIODevice>
#include <QString>

namespace lsn {

// A whole courseware: its header and its pages, as stored in a .lsn file.
//
// The container does not own the pages' content: pages are shared with
// whoever installed them (editor pages, the player), and clearing the list
// only drops the container's references.
class TStreamZLibListV3ListV3
{
public:
    static constexpr int kMaxPages = 255;
    static constexpr quint8 kWrittenVersion = FormatVersion::kWritten;
    static constexpr quint8 kOldestReadableVersion = FormatVersion::kObjectFiles;

    // Results of LoadFromStream / LoadFromFile below zero.
    static constexpr int kTooOld = -1;    // version below 3
    static constexpr int kMalformed = -2; // header, table or blobs cut short or out of range

    TStreamZLibListV3ListV3() = default;

    CoursewareHeader Header;
    MemoryStream FileImage; // the whole file after a load; page blobs are views of it
    std::vector<std::shared_ptr<TStreamZLibListV3>> Pages;

    // Clears every page; with `releaseStreams` also drops each page's seven
    // streams and empties its blob. Then forgets the pages.
    void ClearPages(bool releaseStreams);

    // Appends a page and returns its index; -1 when the courseware already
    // holds the most pages a file can record.
    int AddPage(std::shared_ptr<TStreamZLibListV3> page);
    int pageCount() const { return static_cast<int>(Pages.size()); }

    // Serialises every page into `target` (emptied first). The caller sets
    // the canvas fields and the password digest of Header before. Returns
    // false (see errorString()) when the pages cannot be recorded in one file.
    bool SaveToStream(MemoryStream& target);

    // Writes the courseware to a file, replacing it atomically: on failure
    // an existing file of that name is left as it was.
    bool SaveToFile(const QString& fileName);

    // Reads header, page table and page blobs; the blobs are not parsed
    // (ParseBlob on each page when it is needed). Returns the page count,
    // kTooOld, or kMalformed with errorString(). The blobs share the
    // source's bytes rather than copying them. Blobs must follow the page
    // table one after another, without gaps or overlaps, as they are
    // written; any other layout is malformed.
    int LoadFromStream(MemoryStream& source);
    int LoadFromDevice(QIODevice& source);

    // 0 when the file does not exist; otherwise as LoadFromStream. The whole
    // file is read into FileImage once; the page blobs are views of it.
    int LoadFromFile(const QString& fileName);

    // Reads only the header and the page table; blobs stay empty until
    // LoadPageBlob. Same results as LoadFromStream.
    int LoadIndex(QIODevice& source);
    bool LoadPageBlob(QIODevice& source, int index);

    QString errorString() const { return error_; }

    ProgressCallback progress;

private:
    bool prepareHeader();
    bool writeImage(QIODevice& target);
    int readIndex(const char* bytes, qint64 size);
    QString blobOutOfRange(int index, qint64 fileSize) const;
    QString blobOutOfPlace(int index) const;
    int loadIndex(QIODevice& source);
    int loadImage(std::shared_ptr<const QByteArray> image);
    bool loadBlob(QIODevice& source, TStreamZLibListV3& page, int index);
    int malformed(QString message);

    QString error_;
    // The leading pages whose blobs lie where the layout puts them: the
    // first right after the page table, each next one right after the one
    // before. Blobs elsewhere (overlapping, with gaps) are refused.
    int laidOutPages_ = 0;
};

} // namespace lsn
