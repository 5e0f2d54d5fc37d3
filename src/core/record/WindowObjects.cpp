#include "core/record/WindowObjects.h"

#include "core/events/EventReader.h"
#include "core/events/PageTables.h"
#include "core/format/StreamZLibListV3.h"
#include "core/record/DrawCanvas.h"
#include "core/render/PageObjects.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

namespace lsn {
namespace {

// 4 MiB, the most that one read in storeFile() asks for.
constexpr qint64 kReadChunk = qint64(1) << 22;

// The entry's name: the plain name of the file, as every table holds it.
QString entryName(const QString& file)
{
    return plainFileName(QFileInfo(file).fileName());
}

// Finds the first entry whose `field` equals `key`, or end() when there is none. One search thus
// serves ids of media and attachments and keys of links.
template <typename Entry, typename Key>
auto findEntry(std::vector<Entry>& entries, Key key, Key Entry::*field)
{
    return std::find_if(entries.begin(), entries.end(),
                        [&](const Entry& entry) { return entry.*field == key; });
}

} // namespace

WindowObjects::WindowObjects(DrawCanvas& canvas) : canvas_(canvas) {}

// The file goes straight into the buffer of its container item, read in
// chunks: the only copy of it in memory is the one the page keeps.
std::optional<quint16> WindowObjects::storeFile(const QString& file)
{
    // Unreadable is set up front, so the early returns below need not set it; it is cleared only
    // once the item is in the page.
    lastError_ = ObjectInsertError::Unreadable;
    const auto& page = canvas_.page();
    QFile source(file);
    // isFile() turns away folders, and without a page there is nothing to hold the bytes.
    if (!page || !QFileInfo(file).isFile() || !source.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = source.size();
    // Checked before the buffer is sized, so an oversized file costs no memory.
    if (size > kMaxFileBytes) {
        lastError_ = ObjectInsertError::TooLarge;
        return std::nullopt;
    }
    const auto id = static_cast<quint16>(canvas_.nextObjectId());
    auto item = std::make_unique<TStreamZLibV3>(id, ResourceState::Stored);
    item->resizeForOverwrite(size);
    // An empty file needs no buffer: the loop does not run and an item of length 0 is stored.
    char* target = size > 0 ? item->mutableData() : nullptr;
    // A file of 10 MiB is read in at least three steps, of at most 4, 4 and 2 MiB. A shorter read
    // just moves `done` on by what arrived.
    for (qint64 done = 0; done < size;) {
        const qint64 got = source.read(target + done, std::min(kReadChunk, size - done));
        // The file ended early or could not be read further. The item is freed on return and the
        // page has not been touched yet.
        if (got <= 0)
            return std::nullopt;
        done += got;
    }
    page->AddResource(std::move(item));
    lastError_ = ObjectInsertError::None;
    return id;
}

std::optional<quint16> WindowObjects::insertMedia(const QString& file, QPoint at)
{
    // Pending edits are committed before the object's id is taken, and stay committed even when
    // the file then cannot be stored.
    canvas_.commitPendingEdits();
    const auto id = storeFile(file);
    if (!id)
        return std::nullopt;
    // The entry sits one pixel right of and below the given point: (10, 20) becomes (11, 21).
    // moveMedia() adds no such shift.
    media_.push_back({*id, at + QPoint(1, 1), file, entryName(file)});
    return id;
}

std::optional<quint16> WindowObjects::insertAttachment(const QString& file, QPoint at)
{
    canvas_.commitPendingEdits();
    const auto id = storeFile(file);
    if (!id)
        return std::nullopt;
    attachments_.push_back({*id, at + QPoint(1, 1), file, entryName(file), QFileInfo(file).size()});
    return id;
}

// Note the order: y comes before x. Links are known by a running key instead of a resource id, as
// they store no bytes in the page. reset() leaves the counter alone, so a key from before a
// restore does not match a new link.
int WindowObjects::insertLink(quint8 linkKind, const QString& caption, int y, int x,
                              const QString& target)
{
    const int key = nextLinkKey_++;
    links_.push_back({key, QPoint(x, y), linkKind, caption.trimmed(), target.trimmed()});
    return key;
}

bool WindowObjects::insertMovie(const QString& file, const QString& copyPath)
{
    // Only a visible movie blocks a new one; a hidden one is replaced.
    if (movie_ && movie_->visible)
        return false;
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly) || source.size() > kMaxFileBytes)
        return false;
    QByteArray bytes = source.readAll();
    // A short read or a failed copy returns before movie_ is assigned, so an earlier hidden movie
    // is kept.
    if (bytes.size() != source.size() || !writeObjectFile(copyPath, bytes))
        return false;
    movie_ = MovieEntry{std::move(bytes), kMovieBounds, 1, true, copyPath};
    return true;
}

void WindowObjects::restoreMovie(QByteArray bytes, const QRect& bounds, qint32 playMode,
                                 QString path)
{
    movie_ = MovieEntry{std::move(bytes), bounds, playMode, true, std::move(path)};
}

bool WindowObjects::cueMedia(quint16 id, quint8 action, quint32 lengthMs)
{
    const auto entry = findEntry(media_, id, &MediaEntry::id);
    // `entry` may be end() here, so this test must stay ahead of the first use of it. Only actions
    // 1 and 2 can be cued.
    if (canvas_.isStopped() || entry == media_.end() || (action != 1 && action != 2))
        return false;
    MediaCue cue;
    cue.resId = id;
    cue.top = entry->position.y();
    cue.left = entry->position.x();
    cue.fileName = entry->name;
    cue.objectClass = 0;
    cue.mediaLength = lengthMs;
    cue.action = action;
    std::array<char, MediaCue::kSize> body;
    cue.write(body.data());
    if (!canvas_.drawRecord(static_cast<quint8>(MediaCue::kKind),
                            QByteArrayView(body.data(), body.size()), false))
        return false;
    // Counted only after the canvas has accepted the record, so a refused cue leaves the counts as
    // they were. Action 1 raises playCount, action 2 pauseCount.
    ++(action == 1 ? entry->playCount : entry->pauseCount);
    return true;
}

void WindowObjects::moveMedia(quint16 id, QPoint position)
{
    // An unknown id is ignored without a report, as in the other move methods.
    if (const auto entry = findEntry(media_, id, &MediaEntry::id); entry != media_.end())
        entry->position = position;
}

void WindowObjects::moveAttachment(quint16 id, QPoint position)
{
    if (const auto entry = findEntry(attachments_, id, &AttachmentEntry::id);
        entry != attachments_.end())
        entry->position = position;
}

void WindowObjects::moveLink(int key, QPoint position)
{
    if (const auto entry = findEntry(links_, key, &LinkEntry::key); entry != links_.end())
        entry->position = position;
}

void WindowObjects::setMovieBounds(const QRect& bounds)
{
    if (movie_)
        movie_->bounds = bounds;
}

void WindowObjects::setMoviePlayMode(qint32 playMode)
{
    if (movie_)
        movie_->playMode = playMode;
}

bool WindowObjects::removeMedia(quint16 id)
{
    const auto entry = findEntry(media_, id, &MediaEntry::id);
    if (entry == media_.end())
        return false;
    // The resource goes together with the entry; otherwise its bytes would stay in the page with
    // no object pointing to them.
    if (canvas_.page())
        canvas_.page()->RemoveResource(id);
    media_.erase(entry);
    return true;
}

bool WindowObjects::removeAttachment(quint16 id)
{
    const auto entry = findEntry(attachments_, id, &AttachmentEntry::id);
    if (entry == attachments_.end())
        return false;
    if (canvas_.page())
        canvas_.page()->RemoveResource(id);
    attachments_.erase(entry);
    return true;
}

bool WindowObjects::removeLink(int key)
{
    const auto entry = findEntry(links_, key, &LinkEntry::key);
    if (entry == links_.end())
        return false;
    links_.erase(entry);
    return true;
}

// The bytes, bounds and play mode are kept. Hiding makes room for insertMovie() and makes
// storeObjectLists() leave the bytes out.
void WindowObjects::hideMovie()
{
    if (movie_)
        movie_->visible = false;
}

// Removes from the back, so no remaining entries have to shift when ids are unique. Links and the
// movie are not affected.
void WindowObjects::clearMedia()
{
    while (!media_.empty())
        removeMedia(media_.back().id);
    while (!attachments_.empty())
        removeAttachment(attachments_.back().id);
}

void WindowObjects::storeObjectLists(TStreamZLibListV3& page) const
{
    // Streams the page lacks are created first, because the code below dereferences all three.
    for (PageStreamPtr* slot : {&page.MediaTable, &page.FileTable, &page.FlashStream})
        if (!*slot)
            *slot = std::make_shared<MemoryStream>();
    std::vector<MediaCue> media;
    // Play and pause counts are not handed on to the table; restore() counts again from the cues
    // it finds.
    for (const MediaEntry& entry : media_) {
        MediaCue cue;
        cue.resId = entry.id;
        cue.top = entry.position.y();
        cue.left = entry.position.x();
        cue.fileName = entry.name;
        media.push_back(cue);
    }
    std::vector<MediaCue> attachments;
    for (const AttachmentEntry& entry : attachments_) {
        MediaCue cue;
        cue.resId = entry.id;
        cue.top = entry.position.y();
        cue.left = entry.position.x();
        cue.fileName = entry.name;
        // Class 1 sets an attachment apart from the media that cueMedia() writes with class 0.
        cue.objectClass = 1;
        attachments.push_back(cue);
    }
    std::vector<LinkObject> links;
    for (const LinkEntry& entry : links_) {
        // insertLink() accepts kind 0, but such a link is not stored and so is gone after the next
        // restore.
        if (entry.linkKind == 0)
            continue;
        LinkObject link;
        link.left = entry.position.x();
        link.top = entry.position.y();
        link.linkKind = entry.linkKind;
        link.caption = entry.caption;
        link.target = entry.target;
        links.push_back(link);
    }
    buildMediaTable(*page.MediaTable, media);
    buildFileTable(*page.FileTable, attachments, links);

    // Cleared in every case: with no movie, or a hidden one, the stream stays empty, which
    // restore() takes as no movie.
    page.FlashStream->clear();
    if (movie_) {
        if (movie_->visible)
            page.FlashStream->write(movie_->bytes);
        page.FlashStream->setPosition(0);
        // The placement is written for a hidden movie too. Without a movie the page keeps the
        // placement it had.
        page.FlashPlacement.setTop(movie_->bounds.top());
        page.FlashPlacement.setLeft(movie_->bounds.left());
        page.FlashPlacement.setWidth(movie_->bounds.width());
        page.FlashPlacement.setHeight(movie_->bounds.height());
        page.FlashPlacement.setPlayMode(movie_->playMode);
    }
}

// Forgets the entries but leaves the page's resources in place, unlike clearMedia(), which removes
// them as well.
void WindowObjects::reset()
{
    media_.clear();
    attachments_.clear();
    links_.clear();
    movie_.reset();
}

// The order matters: the media table comes before the event stream, because a cue counts only for
// an object already in the list. An object whose bytes, name or file cannot be had is left out,
// and the rest is still restored.
void WindowObjects::restore(TStreamZLibListV3& page, int pageIndex, const QString& folder)
{
    reset();
    PageObjectFiles files(page, pageIndex, folder);
    // The item's bytes are written to the object's file without another copy.
    const auto writeItem = [&](quint16 id, const QString& name) -> std::optional<QString> {
        const TStreamZLibV3* item = page.GetResource(id);
        const QString plain = plainFileName(name.trimmed());
        if (!item || plain.isEmpty())
            return std::nullopt;
        const QString path = files.mediaPath(id, plain);
        // The byte array borrows the item's memory, so it must not be kept beyond this call.
        if (!writeObjectFile(path, QByteArray::fromRawData(item->data(), qsizetype(item->size()))))
            return std::nullopt;
        return path;
    };

    if (page.MediaTable) {
        const PageTableEntries table = readPageTable(*page.MediaTable);
        for (const MediaCue& entry : table.media) {
            // A row with action 0 introduces an object; other rows are cues for one. A cue
            // standing before its object's row finds no entry and is not counted.
            if (entry.action == 0) {
                if (const auto path = writeItem(entry.resId, entry.fileName))
                    media_.push_back({entry.resId, QPoint(entry.left, entry.top), *path,
                                      plainFileName(entry.fileName.trimmed())});
            } else if (const auto known = findEntry(media_, entry.resId, &MediaEntry::id);
                       known != media_.end()) {
                ++(entry.action == 1 ? known->playCount : known->pauseCount);
            }
        }
    }
    // The cues recorded on the page count for their objects as well.
    if (page.EventStream) {
        EventReader reader(*page.EventStream);
        EventRecord record;
        while (reader.next(record)) {
            const auto cue = record.as<MediaCue>();
            // Records of other kinds and cues of another class are skipped. An object with one
            // play row in the table and two play cues in the stream ends with a playCount of 3.
            if (!cue || cue->objectClass != 0 || (cue->action != 1 && cue->action != 2))
                continue;
            if (const auto known = findEntry(media_, cue->resId, &MediaEntry::id);
                known != media_.end())
                ++(cue->action == 1 ? known->playCount : known->pauseCount);
        }
    }
    if (page.FileTable) {
        const PageTableEntries table = readPageTable(*page.FileTable);
        for (const MediaCue& entry : table.attachments) {
            if (entry.action != 0)
                continue;
            if (const auto path = writeItem(entry.resId, entry.fileName)) {
                const TStreamZLibV3* item = page.GetResource(entry.resId);
                attachments_.push_back({entry.resId, QPoint(entry.left, entry.top), *path,
                                        plainFileName(entry.fileName.trimmed()),
                                        item ? item->size() : 0});
            }
        }
        // Links get fresh keys here, so keys held from before the restore are no longer valid.
        for (const LinkObject& link : table.links)
            insertLink(link.linkKind, link.caption, link.top, link.left, link.target);
    }
    if (page.FlashStream && page.FlashStream->size() > 0) {
        const QString path = files.flashPath();
        // A copy of its own, because movie_ keeps the bytes independently of the page. They are
        // moved into it only after the file has been written; if that fails, there is no movie.
        QByteArray bytes(page.FlashStream->data(), qsizetype(page.FlashStream->size()));
        QFile::remove(path);
        if (writeObjectFile(path, bytes)) {
            const FlashPlacementRecord& at = page.FlashPlacement;
            restoreMovie(std::move(bytes), QRect(at.left(), at.top(), at.width(), at.height()),
                         at.playMode(), path);
        }
    }
}

int insertShapePicture(DrawCanvas& canvas, const QImage& picture, QRect place)
{
    // Returns 0 when there is no page, no picture or a place without area, and also when the
    // canvas refuses the picture.
    if (!canvas.page() || picture.isNull() || place.isEmpty())
        return 0;
    // A picture from pixels is kept lossless and keyed by its top-left
    // pixel, which the shape's picture keeps free; its placement is
    // recorded even before a recording, and the new object is selected.
    const PictureInsert inserted = canvas.insertPicture(picture, place);
    return inserted ? *inserted.id : 0;
}

} // namespace lsn
