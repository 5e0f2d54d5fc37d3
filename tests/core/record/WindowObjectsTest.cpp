/*
 * Follows media files, attachments, links, a movie and shape pictures from their insertion on a
 * canvas to their return on another one. Inserted files become resources of the page under an id,
 * while positions, names and counts are kept in lists that have to be stored into the page before
 * it is serialised. The tests send pages through that route and compare what comes back, then look
 * at removal, hostile file names, unreadable and very large files. Cues and pictures are also
 * checked as records in the event stream.
 */
#include "core/record/WindowObjects.h"

#include "CanvasFixture.h"
#include "core/events/EventWriter.h"
#include "core/events/PageTables.h"
#include "core/raster/BasicShapes.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

namespace lsn::test {
namespace {

// Holds two canvases, one to build a page on and one to open it with, so nothing can pass between
// them except through the page. The members are initialised in the order written: the second
// canvas needs its clock, and its objects need that canvas.
class WindowObjectsTest : public CanvasTest
{
protected:
    QString makeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = files.file(name);
        writeFile(path, bytes);
        return path;
    }

    // The page as the courseware carries it, read back into a new canvas
    // and its objects restored under `folder`.
    void reopen(const QString& folder)
    {
        // The lists live in WindowObjects until this call puts them into the page. Serialising
        // first would carry the resources without the positions, names and links that belong to
        // them.
        objects.storeObjectLists(*canvas.page());
        auto copy = std::make_shared<TStreamZLibListV3>();
        MemoryStream blob(canvas.page()->SerializePage().bytes());
        ASSERT_GE(copy->ParsePage(blob), 0);
        // The canvas takes over the page first, then the objects are restored from the same page.
        // The number 3 becomes part of the restored file names.
        reopened.loadPage(copy);
        reopenedObjects.restore(*copy, 3, folder);
    }

    TempDir files;
    WindowObjects objects{canvas};
    ManualTickSource otherClock{0};
    DrawCanvas reopened{otherClock};
    WindowObjects reopenedObjects{reopened};
};

TEST_F(WindowObjectsTest, TenMediaFilesGoDownTheDiagonal)
{
    // Length and fill byte both depend on the index, so two files exchanged with each other would
    // be noticed.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(objects.insertMedia(
            makeFile(QStringLiteral("clip%1.mp3").arg(i), QByteArray(100 + i, char('a' + i))),
            WindowObjects::batchPosition(i)));
    ASSERT_EQ(objects.media().size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const MediaEntry& entry = objects.media()[size_t(i)];
        // Insertion adds 1 to both coordinates, so the batch positions start at (30, 30) and step
        // by 10 across and 20 down. The tenth file, index 9, lands at (121, 211).
        EXPECT_EQ(entry.position, QPoint(31 + 10 * i, 31 + 20 * i));
        EXPECT_EQ(entry.name, QStringLiteral("clip%1.mp3").arg(i));
        const TStreamZLibV3* item = canvas.page()->GetResource(entry.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->State, ResourceState::Stored);
        EXPECT_EQ(item->bytes(), QByteArray(100 + i, char('a' + i)));
    }
    // Insertion itself records nothing.
    EXPECT_TRUE(records().empty());
}

TEST_F(WindowObjectsTest, MediaCuesAreRecordedOnlyWhileRecording)
{
    const quint16 id = *objects.insertMedia(makeFile("song.wav", "RIFF"), {40, 60});
    struct Case
    {
        bool recording;
        bool withSound;
        quint8 action;
        bool recorded;
    };
    // A cue is taken when the canvas is recording and the action is 1 or 2. Voice on a stopped
    // page does not help, and action 7 is refused even during recording.
    const Case cases[] = {
        {false, false, 1, false}, {false, true, 2, false}, {true, false, 1, true},
        {true, true, 2, true},    {true, true, 7, false},
    };
    int plays = 0, pauses = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recording << c.withSound << int(c.action));
        // Clears what the case before left behind. The media object itself stays, and its counts
        // go on adding up across the cases.
        canvas.clearRecording();
        if (c.recording || c.withSound) {
            canvas.startRecording();
            if (c.withSound)
                capture.deliver();
            // Voice without recording can be had only by starting, delivering a packet and
            // stopping again.
            if (!c.recording)
                canvas.stopRecording();
        }
        const size_t before = records().size();
        clock.advance(250);
        EXPECT_EQ(objects.cueMedia(id, c.action, 61000), c.recorded);
        const auto after = records();
        ASSERT_EQ(after.size(), before + (c.recorded ? 1 : 0));
        if (c.recorded) {
            const auto cue = after.back().as<MediaCue>();
            ASSERT_TRUE(cue);
            EXPECT_EQ(cue->resId, id);
            // The object was inserted at (40, 60), and the cue carries the position it is really
            // kept at, one further in both directions.
            EXPECT_EQ(QPoint(cue->left, cue->top), QPoint(41, 61));
            EXPECT_EQ(cue->fileName, QStringLiteral("song.wav"));
            EXPECT_EQ(cue->mediaLength, 61000u);
            EXPECT_EQ(cue->action, c.action);
            EXPECT_EQ(cue->objectClass, 0);
            ++(c.action == 1 ? plays : pauses);
        }
        // Checked in the refused cases too: a cue that is not recorded must not be counted.
        EXPECT_EQ(objects.media().front().playCount, plays);
        EXPECT_EQ(objects.media().front().pauseCount, pauses);
    }
    EXPECT_FALSE(objects.cueMedia(id + 1, 1, 0)); // no such object
}

TEST_F(WindowObjectsTest, EveryKindOfObjectSurvivesStoringAndOpeningThePage)
{
    // 70000 bytes are more than a 16-bit length can express, so a size cut to 16 bits would show
    // up.
    QByteArray sound(70000, '\0');
    for (int i = 0; i < sound.size(); ++i)
        sound[i] = char(i * 7);
    // The literal macro takes its length from the array, so the zero byte in the middle does not
    // end the data. A C string conversion would stop there.
    const QByteArray sheet = QByteArrayLiteral("%PDF-1.4 worksheet\n\0\xff binary");
    QByteArray movie(5000, '\0');
    for (int i = 0; i < movie.size(); ++i)
        movie[i] = char(255 - i % 256);
    const quint16 mediaId = *objects.insertMedia(makeFile("lesson.mp3", sound), {30, 30});
    const quint16 fileId = *objects.insertAttachment(makeFile("sheet.pdf", sheet), {200, 40});
    // The two numbers are top and left, in that order: 80, 90 comes back as QPoint(90, 80). The
    // blanks around caption and target are there to be trimmed.
    objects.insertLink(1, QStringLiteral("  例子  "), 80, 90, QStringLiteral(" www.example.org "));
    objects.insertLink(2, QStringLiteral("第 2 节"), 110, 90, QStringLiteral("1"));
    ASSERT_TRUE(objects.insertMovie(makeFile("intro.swf", movie), files.file("copy.swf")));
    objects.setMovieBounds(QRect(20, 30, 320, 200));
    objects.setMoviePlayMode(0);
    // Moving sets the position exactly as given, without the 1 that insertion adds, so (210, 45)
    // is expected after reopening.
    objects.moveAttachment(fileId, {210, 45});
    // Cues are dropped on a stopped canvas, so recording has to run for the two plays and one
    // pause to count.
    canvas.startRecording();
    ASSERT_TRUE(objects.cueMedia(mediaId, 1, 5000));
    ASSERT_TRUE(objects.cueMedia(mediaId, 2, 5000));
    ASSERT_TRUE(objects.cueMedia(mediaId, 1, 5000));
    canvas.stopRecording();

    // The restored files are read through their paths below, so this folder has to live until the
    // test ends.
    const TempDir restored;
    reopen(restored.path());

    ASSERT_EQ(reopenedObjects.media().size(), 1u);
    const MediaEntry& media = reopenedObjects.media().front();
    EXPECT_EQ(media.id, mediaId);
    EXPECT_EQ(media.position, QPoint(31, 31));
    EXPECT_EQ(media.name, QStringLiteral("lesson.mp3"));
    EXPECT_EQ(media.playCount, 2);
    EXPECT_EQ(media.pauseCount, 1);
    EXPECT_EQ(readFile(media.path), sound);
    EXPECT_EQ(QFileInfo(media.path).absolutePath(), QDir(restored.path()).absolutePath());

    ASSERT_EQ(reopenedObjects.attachments().size(), 1u);
    const AttachmentEntry& attachment = reopenedObjects.attachments().front();
    EXPECT_EQ(attachment.id, fileId);
    EXPECT_EQ(attachment.position, QPoint(210, 45));
    EXPECT_EQ(attachment.bytes, sheet.size());
    EXPECT_EQ(readFile(attachment.path), sheet);

    ASSERT_EQ(reopenedObjects.links().size(), 2u);
    const LinkEntry& web = reopenedObjects.links()[0];
    EXPECT_EQ(web.linkKind, 1);
    EXPECT_EQ(web.position, QPoint(90, 80));
    EXPECT_EQ(web.caption, QStringLiteral("例子"));
    EXPECT_EQ(web.target, QStringLiteral("www.example.org"));
    const LinkEntry& pageLink = reopenedObjects.links()[1];
    EXPECT_EQ(pageLink.linkKind, 2);
    EXPECT_EQ(pageLink.caption, QStringLiteral("第 2 节"));
    EXPECT_EQ(pageLink.target, QStringLiteral("1"));

    ASSERT_TRUE(reopenedObjects.movie());
    EXPECT_EQ(reopenedObjects.movie()->bytes, movie);
    EXPECT_EQ(readFile(reopenedObjects.movie()->path), movie);
    EXPECT_EQ(reopenedObjects.movie()->bounds, QRect(20, 30, 320, 200));
    EXPECT_EQ(reopenedObjects.movie()->playMode, 0);
    // New objects on the reopened page do not take the ids in use.
    EXPECT_GT(reopened.nextObjectId(), std::max(mediaId, fileId));
}

TEST_F(WindowObjectsTest, HiddenMovieAndRemovedObjectsAreNotStored)
{
    const quint16 a = *objects.insertMedia(makeFile("a.mp3", "aaa"), {0, 0});
    const quint16 b = *objects.insertAttachment(makeFile("b.doc", "bbb"), {0, 0});
    const quint16 c = *objects.insertMedia(makeFile("c.mp3", "ccc"), {0, 0});
    const int link = objects.insertLink(1, "x", 0, 0, "www.example.org");
    ASSERT_TRUE(objects.insertMovie(makeFile("m.swf", "FWS"), files.file("m-copy.swf")));
    // A page holds one movie, and a second insertion is refused while the first is there.
    EXPECT_FALSE(objects.insertMovie(makeFile("n.swf", "FWS"), files.file("n-copy.swf")));

    // Removing an object takes its resource out of the page as well, so its bytes are not saved
    // with nothing pointing to them. The other resources keep their ids.
    EXPECT_TRUE(objects.removeMedia(a));
    EXPECT_EQ(canvas.page()->GetResource(a), nullptr);
    EXPECT_NE(canvas.page()->GetResource(c), nullptr);
    objects.hideMovie();
    objects.clearMedia(); // "清除小节多媒体"
    EXPECT_TRUE(objects.media().empty());
    EXPECT_TRUE(objects.attachments().empty());
    EXPECT_EQ(objects.links().size(), 1u); // links are not media
    EXPECT_EQ(canvas.page()->GetResource(b), nullptr);
    EXPECT_EQ(canvas.page()->GetResource(c), nullptr);
    EXPECT_TRUE(objects.removeLink(link));

    const TempDir restored;
    reopen(restored.path());
    EXPECT_TRUE(reopenedObjects.media().empty());
    EXPECT_TRUE(reopenedObjects.links().empty());
    EXPECT_FALSE(reopenedObjects.movie());
    // Looks at the page that was stored, not at the copy. Storing happens inside reopen, so this
    // check has to follow it.
    EXPECT_EQ(canvas.page()->FlashStream->size(), 0);
}

// Names come from the courseware: only the plain name reaches the folder.
TEST_F(WindowObjectsTest, RestoredFilesStayInTheFolderUnderPlainNames)
{
    auto page = std::make_shared<TStreamZLibListV3>();
    // The tables written to further down are reached through pointers, so they must exist before
    // the first record is appended.
    page->ensureStreams();
    std::vector<MediaCue> media;
    std::vector<MediaCue> attachments;
    const QString names[] = {QStringLiteral("../../escape.mp3"),
                             QStringLiteral("C:\\Windows\\evil.wav"),
                             QStringLiteral("two\nlines.mp3"), QStringLiteral("..")};
    quint16 id = 1;
    for (const QString& name : names) {
        // The resource takes the id before the increment below, which pairs it with its cue. The
        // four names get ids 1 to 4 and the attachment gets 5.
        page->AddResource(std::make_unique<TStreamZLibV3>(id, ResourceState::Stored, "data"));
        MediaCue cue;
        cue.resId = id++;
        cue.fileName = name;
        media.push_back(cue);
    }
    page->AddResource(std::make_unique<TStreamZLibV3>(id, ResourceState::Stored, "file"));
    MediaCue attachment;
    attachment.resId = id;
    attachment.objectClass = 1;
    attachment.fileName = QStringLiteral("/etc/passwd");
    attachments.push_back(attachment);
    // Written raw: a table built here would already drop the folders.
    for (const MediaCue& cue : media)
        AppendRecord(*page->MediaTable, 0, cue);
    buildFileTable(*page->FileTable, attachments, {});

    const TempDir outer;
    // The target lies one level inside another temporary folder, so a file that climbed out by one
    // step would be found in the outer one.
    const QString folder = outer.file("objects");
    ASSERT_TRUE(QDir().mkpath(folder));
    reopened.loadPage(page);
    reopenedObjects.restore(*page, 0, folder);

    QStringList written = QDir(folder).entryList(QDir::Files);
    written.sort();
    // The file name is built from the number passed to restore, the object's id and the plain
    // name: id 2 with its drive and folders removed gives lsn0_2evil.wav. The line break in the
    // third name is dropped, and id 4 leaves no file at all.
    EXPECT_EQ(written, QStringList({"lsn0_1escape.mp3", "lsn0_2evil.wav", "lsn0_3twolines.mp3",
                                    "lsn0_5passwd"}));
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(reopenedObjects.media().size(), 3u); // nothing is left of ".."
    ASSERT_EQ(reopenedObjects.attachments().size(), 1u);
    EXPECT_EQ(reopenedObjects.attachments().front().name, QStringLiteral("passwd"));
}

TEST_F(WindowObjectsTest, FilesThatCannotBeReadInsertNothing)
{
    // Compared at the end, since a failed insertion must not leave an empty resource in the page
    // either.
    const int resources = canvas.page()->resourceCount();
    EXPECT_FALSE(objects.insertMedia(files.file("missing.mp3"), {0, 0}));
    EXPECT_EQ(objects.lastError(), ObjectInsertError::Unreadable);
    EXPECT_FALSE(objects.insertAttachment(files.path(), {0, 0})); // a folder
    EXPECT_FALSE(objects.insertMovie(files.file("missing.swf"), files.file("copy.swf")));
    EXPECT_TRUE(objects.media().empty());
    EXPECT_TRUE(objects.attachments().empty());
    EXPECT_EQ(canvas.page()->resourceCount(), resources);
}

// A large attachment is read into its container item in place: the item is
// the only copy, and a page record can still carry it.
TEST_F(WindowObjectsTest, LargeAttachmentIsReadIntoItsItem)
{
    const QString path = files.file("video.avi");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 300 shifted left by 20 is 314572800 bytes, or 300 MiB. The shift is done on a 64-bit value.
    constexpr qint64 size = qint64(300) << 20;
    ASSERT_TRUE(file.resize(size)); // sparse
    // Writing the last 4 bytes in place keeps the file at its size, and finding them in the item
    // later proves that it was read to the end.
    file.seek(size - 4);
    file.write("tail");
    file.close();

    const auto id = objects.insertAttachment(path, {10, 10});
    ASSERT_TRUE(id);
    const TStreamZLibV3* item = canvas.page()->GetResource(*id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->size(), size);
    EXPECT_EQ(QByteArray(item->data() + size - 4, 4), QByteArray("tail"));
    EXPECT_EQ(objects.attachments().front().bytes, size);
}

TEST_F(WindowObjectsTest, ShapePictureBecomesAKeyedObject)
{
    ShapeStyle style;
    style.type = jstEllipse;
    style.brushColor = Qt::red;
    style.penColor = Qt::blue;
    // The picture has the same size as the place it goes to, so no scaling blurs the pixels
    // checked below.
    const QImage picture = basicShapePicture(style, QSize(40, 30));
    const QRect place(50, 60, 40, 30);

    // Stopped on a page without voice: the insertion waits for the start
    // of the recording (or the page's storing) to announce the object; its
    // placement is kept at once.
    const int first = insertShapePicture(canvas, picture, place);
    ASSERT_GT(first, 0);
    auto kept = records();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].as<ImageLayerOp>()->op, 2);
    // (70, 75) is the middle of the 40 by 30 area at (50, 60), inside the ellipse. (51, 61) is in
    // its corner, outside the ellipse, where the page must show through.
    EXPECT_EQ(canvas.composite().pixel(70, 75), QColor(Qt::red).rgb());
    EXPECT_EQ(canvas.composite().pixel(51, 61), canvas.composite().pixel(5, 5)); // keyed

    // Recording starts by announcing the object once.
    canvas.startRecording();
    const auto announced = records();
    EXPECT_EQ(std::count_if(announced.begin(), announced.end(),
                            [](const EventRecord& r) { return r.kind == 14; }),
              1);
    clock.advance(400);
    const int second = insertShapePicture(canvas, picture, place.translated(60, 0));
    EXPECT_GT(second, first);
    kept = records();
    ASSERT_GE(kept.size(), 2u);
    // While recording, an insertion writes two records at once, the object with its rectangle and
    // then its placement, so they are taken from the end of the stream. The first carries the 400
    // ms since the start.
    const auto insert = kept[kept.size() - 2].as<ImageLayerOp>();
    const auto move = kept.back().as<ImageLayerOp>();
    ASSERT_TRUE(insert && move);
    EXPECT_EQ(insert->op, 6);
    EXPECT_EQ(insert->resId, second);
    EXPECT_EQ(QRect(insert->x, insert->y, insert->w, insert->h), place.translated(60, 0));
    EXPECT_EQ(insert->delay, 400);
    EXPECT_EQ(move->op, 2);
    EXPECT_TRUE(replaysAsShown());
}

} // namespace
} // namespace lsn::test
