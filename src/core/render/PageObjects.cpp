#include "core/render/PageObjects.h"

#include "core/events/EventReader.h"
#include "core/events/ImageKind.h"
#include "core/events/PageTables.h"
#include "core/events/Palette.h"
#include "core/format/PrivateFiles.h"
#include "core/format/StreamZLibListV3.h"
#include "core/text/GbkCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace lsn {
namespace {

// The name follows two 32-bit numbers in the reserved bytes, which attachmentPanel reads at 0 and
// 4, so it takes bytes 8 to 57.
constexpr int kReservedNameOffset = 8;
constexpr int kReservedNameBytes = 50;

bool holdsBytes(const PageStreamPtr& stream)
{
    return stream && stream->size() > 0;
}

// A copy of the bytes that leaves the stream itself untouched (a view stays a view).
QByteArray streamBytes(const MemoryStream& stream)
{
    return QByteArray(stream.data(), qsizetype(stream.size()));
}

} // namespace

QString plainFileName(const QString& name)
{
    // lastIndexOf gives -1 when a separator is absent, so a name with neither has cut = -1 and is
    // kept whole from index 0. In "a/b\c.mp3" the cuts are 1 and 3, and "c.mp3" remains.
    const qsizetype cut =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    QString plain;
    for (const QChar c : name.mid(cut + 1)) {
        // Control characters go before the dots are reduced; otherwise one standing between two
        // dots would hide a ".." from the loop below.
        if (c.category() != QChar::Other_Control)
            plain += c;
    }
    // One pass is not enough: "...." becomes "..", which only the second pass turns into ".". Each
    // pass shortens the name, so the loop ends.
    while (plain.contains(QLatin1String("..")))
        plain.replace(QLatin1String(".."), QLatin1String("."));
    // A lone dot would name the folder itself, so it counts as no name.
    return plain == QLatin1String(".") ? QString() : plain;
}

bool writeObjectFile(const QString& path, const QByteArray& bytes)
{
    // The lesson's own media: nobody else's to read, even where the folder
    // is the shared temporary one.
    return WritePrivateFile(path, bytes, nullptr, false);
}

QString defaultObjectFolder()
{
    // A folder of this user's own: the shared temporary folder lets anyone
    // read, or plant files under, predictable names.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // mkpath also succeeds when the folder is already there. Without a runtime location, or when
    // the folder cannot be made, the temporary folder is used.
    if (!runtime.isEmpty()) {
        const QString folder = runtime + QStringLiteral("/lsn-objects/");
        if (QDir().mkpath(folder))
            return folder;
    }
    return temporaryFolder();
}

PageObjectFiles::PageObjectFiles(TStreamZLibListV3& page, int pageIndex, QString folder)
    : page_(page), pageIndex_(pageIndex), folder_(std::move(folder))
{
    // An empty folder stays empty, which keeps the paths relative; adding a slash would point them
    // at the root.
    if (!folder_.isEmpty() && !folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
}

QString PageObjectFiles::mediaPath(quint16 resId, const QString& fileName) const
{
    // The name is appended after the arg calls, so a "%1" inside it is not replaced. Page 3,
    // resource 12 and " a/b.mp3 " give "lsn3_12b.mp3".
    return folder_ + QStringLiteral("lsn%1_%2").arg(pageIndex_).arg(resId) +
           plainFileName(fileName.trimmed());
}

QString PageObjectFiles::slideShowPath() const
{
    return folder_ + QStringLiteral("lsnppt_Play%1.pps").arg(pageIndex_);
}

QString PageObjectFiles::flashPath() const
{
    return folder_ + QStringLiteral("%1.swf").arg(pageIndex_);
}

QString PageObjectFiles::soundTrackPath() const
{
    return folder_ + QStringLiteral("%1.mp3").arg(pageIndex_);
}

// The file of a media or attachment entry. A resource that is not empty is
// written (a failed write ends the rebuild: an older file under the name
// would show other content). Without one, the file already there is used,
// as long as it is a plain file of this user's: the fallback folder is
// shared, and nobody else's file may stand in for the entry.
std::optional<QString> PageObjectFiles::objectFile(quint16 resId, const QString& path)
{
    const TStreamZLibV3* resource = page_.GetResource(resId);
    if (resource != nullptr && resource->size() > 0) {
        if (!writeObjectFile(path, QByteArray(resource->data(), qsizetype(resource->size()))))
            return std::nullopt;
        return path;
    }
    const QFileInfo existing(path);
    // isFile follows a symbolic link to its target, so links need a check of their own.
    if (!existing.isFile() || existing.isSymLink() || existing.ownerId() != ::getuid())
        return std::nullopt;
    return path;
}

RebuiltObjects PageObjectFiles::rebuild(bool withLinks)
{
    RebuiltObjects objects;
    const QColor background = QColor::fromRgb(Palette::pageRgb(page_.Entry.colorIndex()));
    if (page_.MediaTable) {
        for (const MediaCue& entry : readPageTable(*page_.MediaTable).media) {
            const auto path = objectFile(entry.resId, mediaPath(entry.resId, entry.fileName));
            if (!path) {
                objects.stoppedTable = 1;
                break;
            }
            objects.media.push_back(
                {entry.resId, QPoint(entry.left, entry.top), *path, background});
        }
    }
    if (!page_.FileTable)
        return objects;
    // Attachments and links keep the order of the file table's records.
    EventReader reader(*page_.FileTable);
    EventRecord record;
    while (reader.next(record)) {
        if (const auto cue = record.as<MediaCue>(); cue && cue->objectClass == 1) {
            const auto path = objectFile(cue->resId, mediaPath(cue->resId, cue->fileName));
            if (!path) {
                objects.stoppedTable = 2;
                break;
            }
            objects.attachments.push_back({cue->resId, QPoint(cue->left, cue->top), *path,
                                           cue->fileName.trimmed(), QFileInfo(*path).size()});
        } else if (const auto link = record.as<LinkObject>(); link && withLinks) {
            LinkPanelObject panel;
            panel.position = QPoint(link->left, link->top);
            panel.text = QStringLiteral("      ") + link->caption;
            panel.textColour = link->linkKind == 1 ? QColor(0, 0, 255) : QColor(0, 128, 128);
            panel.target = link->target;
            panel.tag = link->linkKind;
            panel.pictureName =
                link->linkKind == 1 ? QStringLiteral("WEBLINK_1") : QStringLiteral("WEBLINK_2");
            panel.pictureHint = QCoreApplication::translate("PageObjects", "双击打开");
            objects.links.push_back(panel);
        }
    }
    return objects;
}

std::optional<SlideShowObject> PageObjectFiles::slideShow(QSize pageSize)
{
    if (!holdsBytes(page_.BackgroundStream))
        return std::nullopt;
    const QString path = slideShowPath();
    if (!writeObjectFile(path, streamBytes(*page_.BackgroundStream)))
        return std::nullopt;
    return SlideShowObject{path, pageSize};
}

std::optional<SoundTrackObject> PageObjectFiles::soundTrack()
{
    if (!holdsBytes(page_.MediaTable))
        return std::nullopt;
    const QString path = soundTrackPath();
    // Removing the old track first means a failed write leaves no earlier sound under this name. A
    // missing file is no problem, so the result is ignored.
    QFile::remove(path);
    if (!writeObjectFile(path, streamBytes(*page_.MediaTable)))
        return std::nullopt;
    return SoundTrackObject{path, QPoint(1, 1)};
}

std::optional<AttachmentPanelObject> PageObjectFiles::attachmentPanel()
{
    if (!holdsBytes(page_.FileTable))
        return std::nullopt;
    const char* reserved = page_.FileReserved.data();
    const QString name =
        plainFileName(decodeGbkField(reserved + kReservedNameOffset, kReservedNameBytes).trimmed());
    // The page index comes straight before the name: page 3 with "notes.doc" gives "3notes.doc",
    // and an empty name still gives the usable path "3".
    const QString path = folder_ + QString::number(pageIndex_) + name;
    if (!writeObjectFile(path, streamBytes(*page_.FileTable)))
        return std::nullopt;
    // The vertical position is stored first, so x comes from byte 4 and y from byte 0.
    const QPoint position(layout::get<qint32>(reserved, 4), layout::get<qint32>(reserved, 0));
    return AttachmentPanelObject{position, path, name, page_.FileTable->size()};
}

std::optional<FlashMovieObject> PageObjectFiles::flashMovie()
{
    if (!holdsBytes(page_.FlashStream))
        return std::nullopt;
    const QString path = flashPath();
    QFile::remove(path);
    if (!writeObjectFile(path, streamBytes(*page_.FlashStream)))
        return std::nullopt;
    const FlashPlacementRecord& placement = page_.FlashPlacement;
    return FlashMovieObject{
        path, QRect(placement.left(), placement.top(), placement.width(), placement.height()),
        placement.playMode()};
}

bool PageObjectFiles::cueMatchesTrack(const TrackCue& cue) const
{
    // The match is by byte length alone: a cue with trackSize 5000 fits a media stream of 5000
    // bytes. A page without that stream matches no cue.
    return page_.MediaTable && qint64(cue.trackSize) == page_.MediaTable->size();
}

} // namespace lsn
