#pragma once

#include "core/events/EventBodies.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

// The window objects a page carries over its layers, described for the
// window that makes controls of them: what each object is, where it goes and
// which file (written here, into a folder the caller names) it shows. The
// controls themselves belong to the window.
//
// Names that come from a courseware never choose where a file goes: they are
// reduced to a plain file name first, and files are replaced by renaming a
// finished temporary file over them, so a link planted under the name is
// replaced rather than followed.
namespace lsn {

class TStreamZLibListV3;

// A media object of the page's media table.
struct MediaObject
{
    quint16 resId = 0;
    QPoint position; // top-left corner on the page
    QString path;    // the media file
    QColor background;
};

// An attachment of the page's file table.
struct AttachmentObject
{
    quint16 resId = 0;
    QPoint position;
    QString path;
    QString caption; // the trimmed file name: caption, hint and caption hint
    qint64 bytes = 0;
};

// A link of the page's file table: a 120 x 24 panel.
struct LinkPanelObject
{
    static constexpr QSize kSize{120, 24};
    QPoint position;
    QString text; // left-aligned: six spaces and the caption
    QColor textColour;
    QString target;      // opened on double-click; also the hint
    int tag = 0;         // the link kind (1 a web address)
    QString pictureName; // the 17 x 17 picture at (2, 4): "WEBLINK_1" or "WEBLINK_2"
    QString pictureHint;
};

struct RebuiltObjects
{
    std::vector<MediaObject> media;
    std::vector<AttachmentObject> attachments;
    std::vector<LinkPanelObject> links;
    // The table whose entry could not be written, which ended its part of the
    // rebuild: 0 none, 1 the media table, 2 the file table.
    int stoppedTable = 0;
};

// The slide show of a slide-show page, shown as its background.
struct SlideShowObject
{
    QString path;
    QSize size; // the page's size, at which the viewer opens it
};

// The separate sound track of a format-3 page, shown at (1, 1).
struct SoundTrackObject
{
    QString path;
    QPoint position{1, 1};
};

// The single attachment of a format-3 page.
struct AttachmentPanelObject
{
    QPoint position;
    QString path;
    QString name;
    qint64 bytes = 0;
};

// The page's Flash movie.
struct FlashMovieObject
{
    QString path;
    QRect bounds;
    qint32 playMode = 0;
    bool autoplay() const { return playMode == 1; }
    // Shown stopped under the window's movie cover.
    bool covered() const { return playMode == 0; }
};

// `name` reduced to a plain file name: the part after the last '/' or '\',
// without control characters, with ".." runs reduced to "."; an empty string
// when nothing is left.
QString plainFileName(const QString& name);

// Writes `bytes` to `path`, replacing a file of that name as a whole. False
// when it cannot be written.
bool writeObjectFile(const QString& path, const QByteArray& bytes);

// Where page objects are written unless a caller says otherwise.
QString defaultObjectFolder();

// The objects of `page` (at `pageIndex` in the courseware) and their files
// under `folder` (ending with a separator).
class PageObjectFiles
{
public:
    PageObjectFiles(TStreamZLibListV3& page, int pageIndex, QString folder);

    // The media controls from the media table, then the attachments and
    // (with `withLinks`) the links from the file table. An entry's resource
    // is written to its file when the page holds it; a page that lacks it
    // uses the file an earlier showing left under that name. An entry whose
    // file cannot be written, or is not there at all, ends the rebuild of
    // its table; the objects before it stay.
    RebuiltObjects rebuild(bool withLinks = true);

    // Timed setup of a slide-show page with a background stream.
    std::optional<SlideShowObject> slideShow(QSize pageSize);
    // Timed setup in format 3: the media slot as sound track, the file
    // table as the single attachment placed by the page's reserved bytes.
    std::optional<SoundTrackObject> soundTrack();
    std::optional<AttachmentPanelObject> attachmentPanel();
    // Timed setup of every page with a Flash stream.
    std::optional<FlashMovieObject> flashMovie();

    // Whether a track cue belongs to the page's format-3 sound track.
    bool cueMatchesTrack(const TrackCue& cue) const;

    // File names, by the player's rules.
    QString mediaPath(quint16 resId, const QString& fileName) const;
    QString slideShowPath() const;
    QString flashPath() const;
    QString soundTrackPath() const;

private:
    std::optional<QString> objectFile(quint16 resId, const QString& path);

    TStreamZLibListV3& page_;
    int pageIndex_;
    QString folder_;
};

} // namespace lsn
