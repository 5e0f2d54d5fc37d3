#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

// The window objects of the page being recorded: media, attachments, links
// and the Flash movie. They sit over the page's layers as small windows, are
// not drawn by records (except the media cues that play and pause media),
// and reach the courseware through the page's object lists and resource
// container. No widgets here: the editor's windows show these entries and
// call back into this model for everything that changes them.
namespace lsn {

class DrawCanvas;
class TStreamZLibListV3;

struct MediaEntry
{
    quint16 id = 0;
    QPoint position; // the window's top-left corner on the page
    QString path;    // the file the window plays
    QString name;    // the plain file name stored with the entry
    int playCount = 0;
    int pauseCount = 0;
};

struct AttachmentEntry
{
    quint16 id = 0;
    QPoint position;
    QString path;
    QString name;
    qint64 bytes = 0;
};

struct LinkEntry
{
    int key = 0; // this model's handle; links have no resource
    QPoint position;
    quint8 linkKind = 1; // 1 web address, 2 a page of the lesson
    QString caption;
    QString target; // the address, or the page index as decimal text
};

struct MovieEntry
{
    QByteArray bytes; // the movie file, kept byte for byte
    QRect bounds;
    qint32 playMode = 1; // 0 the student clicks to play, 1 plays when the page opens
    bool visible = true;
    QString path; // a copy of the bytes that the desktop can open
};

// Why an insertion failed.
enum class ObjectInsertError { None, Unreadable, TooLarge };

class WindowObjects
{
public:
    // The largest file a page record can carry with room left for the page's
    // own streams: the record's size field is 32 bits wide.
    static constexpr qint64 kMaxFileBytes = (qint64(1) << 31) - (qint64(1) << 24);
    // Where the movie goes when it is inserted.
    static constexpr QRect kMovieBounds{40, 40, 400, 300};

    // File `index` of several chosen at once.
    static QPoint batchPosition(int index) { return {30 + 10 * index, 30 + 20 * index}; }

    // `canvas` (whose page the objects belong to) must outlive the model.
    explicit WindowObjects(DrawCanvas& canvas);

    const std::vector<MediaEntry>& media() const { return media_; }
    const std::vector<AttachmentEntry>& attachments() const { return attachments_; }
    const std::vector<LinkEntry>& links() const { return links_; }
    const std::optional<MovieEntry>& movie() const { return movie_; }
    ObjectInsertError lastError() const { return lastError_; }

    // A media object or attachment for `file`, its window at (x + 1, y + 1),
    // with a new id of the canvas and the file's bytes stored in the page's
    // resource container. Nothing (see lastError) when the file cannot be
    // read or is too large to store.
    std::optional<quint16> insertMedia(const QString& file, QPoint at);
    std::optional<quint16> insertAttachment(const QString& file, QPoint at);
    // A link at (x, y); caption and target are kept trimmed. Its key.
    int insertLink(quint8 linkKind, const QString& caption, int y, int x, const QString& target);
    // The page's movie from a file; false when it cannot be read or a movie
    // is already shown. `copyPath` is where the desktop's copy is written.
    bool insertMovie(const QString& file, const QString& copyPath);
    // The movie as a courseware holds it.
    void restoreMovie(QByteArray bytes, const QRect& bounds, qint32 playMode, QString path);

    // A play (1) or pause (2) cue for a media object: a kind-20 record with
    // the object's place, name and `lengthMs`, counted on the object. Only
    // while recording; false otherwise or for an unknown id.
    bool cueMedia(quint16 id, quint8 action, quint32 lengthMs);

    void moveMedia(quint16 id, QPoint position);
    void moveAttachment(quint16 id, QPoint position);
    void moveLink(int key, QPoint position);
    void setMovieBounds(const QRect& bounds);
    void setMoviePlayMode(qint32 playMode);

    // Removal takes the object's item out of the resource container.
    bool removeMedia(quint16 id);
    bool removeAttachment(quint16 id);
    bool removeLink(int key);
    // The movie stops being shown; it is not stored with the page any more.
    void hideMovie();
    // "清除小节多媒体": every media object and attachment with its item.
    void clearMedia();

    // Rebuilds the page's media table, file table and movie from the
    // objects, for storing the page.
    void storeObjectLists(TStreamZLibListV3& page) const;
    // Replaces the objects with those of a loaded page (at `pageIndex` of
    // the lesson), writing their files under `folder` by plain names only.
    // Entries whose item the page lacks, or whose file cannot be written,
    // are left out.
    void restore(TStreamZLibListV3& page, int pageIndex, const QString& folder);
    // Forgets every object (a new page); the container is left alone.
    void reset();

private:
    std::optional<quint16> storeFile(const QString& file);

    DrawCanvas& canvas_;
    std::vector<MediaEntry> media_;
    std::vector<AttachmentEntry> attachments_;
    std::vector<LinkEntry> links_;
    std::optional<MovieEntry> movie_;
    int nextLinkKey_ = 1;
    ObjectInsertError lastError_ = ObjectInsertError::None;
};

// The shape tool's picture as a keyed, selected object at `place`, kept
// lossless; its placement is recorded even before a recording. The new
// id, or 0 when nothing was inserted.
int insertShapePicture(DrawCanvas& canvas, const QImage& picture, QRect place);

} // namespace lsn
