#pragma once

#include "core/events/EventWriter.h"
#include "core/format/StreamZLibListV3.h"
#include "core/raster/PageSurface.h"
#include "core/raster/PixelProbe.h"
#include "core/render/EventInterpreter.h"
#include "core/render/InterpreterObserver.h"
#include "core/render/PlaybackPacer.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

// A page, a surface and an interpreter for interpreter tests, with a pacer
// and an observer that record what they were asked.
namespace lsn::test {

struct RecordingPacer : PlaybackPacer
{
    // The comparison is strict: with voiceSecond at 5, second 4 has passed and second 5 has not.
    // At the default, the lowest qint16, no second compares as less.
    bool voicePassed(qint16 second) override { return second < voiceSecond; }
    void recordRead(qint16 second) override { lastSecond = second; }
    // Returns at once, so a timed replay takes no real time. The pair is stored kind first, the
    // reverse of the parameter order.
    void wait(quint16 delay, quint8 kind, qint16) override { waits.push_back({kind, delay}); }
    void pump(int ms) override { pumps.push_back(ms); }
    void lessonPause(const QString& message, qint16 second) override
    {
        pauses.push_back({message, second});
    }

    qint16 voiceSecond = -32768; // never passed
    qint16 lastSecond = 0;
    std::vector<std::pair<int, int>> waits; // kind, delay
    std::vector<int> pumps;
    std::vector<std::pair<QString, qint16>> pauses;
};

struct RecordingObserver : InterpreterObserver
{
    void drawingAt(QPoint point) override { reports.push_back(point); }
    void slideStep(int index, int action) override { slides.push_back({index, action}); }
    void pageShown(bool slideShow) override { shown.push_back(slideShow); }
    int openSlideShow(const SlideShowObject& object) override
    {
        // The answer is the viewer's width, so a test that wants a wide viewer must set
        // viewerWidth before it plays the page.
        slideShows.push_back(object);
        return viewerWidth;
    }
    void showFlashMovie(const FlashMovieObject& object) override { movies.push_back(object); }
    void mediaCue(const MediaCue& cue, bool shownOnly) override
    {
        mediaCues.push_back({cue.resId, shownOnly});
    }
    void trackCue(const TrackCue& cue) override { trackCues.push_back(cue); }
    void showMessage(const QString& text) override { messages.push_back(text); }

    std::vector<QPoint> reports;
    std::vector<std::pair<int, int>> slides;
    std::vector<bool> shown;
    std::vector<SlideShowObject> slideShows;
    std::vector<FlashMovieObject> movies;
    std::vector<std::pair<int, bool>> mediaCues;
    std::vector<TrackCue> trackCues;
    std::vector<QString> messages;
    int viewerWidth = 0;
};

inline QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name from which Qt could tell it.
    image.save(&buffer, "PNG");
    return bytes;
}

inline QImage filledImage(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class InterpreterTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    InterpreterTest() { newPage(); }

    // Replaces the page, so records and resources added earlier are gone from later plays. What
    // the pacer and the observer have noted stays. The constructor calls it, so derived fixtures
    // can add records straight away.
    void newPage(int width = kWidth, int height = kHeight, quint8 colorIndex = 39)
    {
        page = std::make_shared<TStreamZLibListV3>();
        page->ensureStreams();
        page->Entry.setWidth(width);
        page->Entry.setHeight(height);
        page->Entry.setColorIndex(colorIndex);
    }

    // Records go into the stream in call order, with no sorting by second. Passing a kind writes a
    // body under another kind that shares its layout, as with a LineFigure sent as an
    // EllipseFigure. A failed append leaves only this helper, and the test body runs on.
    template <typename Body>
    void add(const Body& body, qint16 second = 0, EventKind kind = Body::kKind)
    {
        ASSERT_TRUE(AppendRecord(*page->EventStream, second, body, kind));
    }

    void addResource(int id, const QByteArray& bytes)
    {
        page->AddResource(std::make_unique<TStreamZLibV3>(id, ResourceState::Plain, bytes));
    }

    // Sets the page up and, for a timed page, applies every record as a
    // replay in normal play would.
    void play(const PlaybackProfile& profile, SetupMode mode, bool fast = false)
    {
        // Profile and object folder are set before setupPage, which may already need them.
        interpreter.setProfile(profile);
        interpreter.setObjectFolder(objects.path());
        PageSetup setup = PageSetup::of(*page, 0, fileVersion, mode);
        interpreter.setupPage(page, setup);
        if (mode == SetupMode::Timed) {
            // Each call applies one record, and false ends the replay. An instant page skips the
            // loop and relies on setupPage alone.
            while (interpreter.applyRecord(fast)) {
            }
        }
    }
    void playTimed(bool fast = false)
    {
        play(PlaybackProfile::timedPlayer(fileVersion), SetupMode::Timed, fast);
    }
    void playInstant() { play(PlaybackProfile::instantPlayer(), SetupMode::Instant); }

    // The editor's rebuild of the page: its records at once on a set-up page.
    void rebuildAsEditor()
    {
        interpreter.setProfile(PlaybackProfile::editorRebuild());
        PageSetup setup = PageSetup::of(*page, 0, fileVersion, SetupMode::Timed);
        // Has to be changed before setupPage reads the setup. No object folder is given on this
        // path either.
        setup.withObjects = false;
        interpreter.setupPage(page, setup);
        interpreter.renderAll();
    }

    QImage shown() { return interpreter.composite(); }
    // Composes the whole page for each pixel asked; to look at many pixels, keep one shown()
    // image.
    QRgb shownAt(int x, int y) { return shown().pixel(x, y); }
    const QImage& ink() { return interpreter.layers().ink->image(); }
    int stackIndex(const Layer* layer) { return surface.indexOf(layer); }

    std::shared_ptr<TStreamZLibListV3> page;
    int fileVersion = 4;
    TempDir objects;
    PageSurface surface;
    RecordingPacer pacer;
    RecordingObserver observer;
    // Declared after the surface, pacer and observer it is built on, because members are
    // constructed in this order and destroyed in reverse.
    EventInterpreter interpreter{surface, pacer, observer};
};

// Record bodies in a line each.
inline PenPoint pen(int x, int y, int width = 3, int color = 0, int penType = 0, int delay = 0)
{
    PenPoint p;
    p.x = qint16(x);
    p.y = qint16(y);
    p.width = quint8(width);
    p.color = quint8(color);
    p.penType = quint8(penType);
    p.delay = quint16(delay);
    return p;
}

inline PointerMove moveTo(int x, int y, int delay = 0)
{
    return PointerMove{qint16(x), qint16(y), quint16(delay)};
}

// Coordinates are cut to 16 bits here, so -32768 to 32767 is the widest box it can express.
inline LineFigure box(int style, int x1, int y1, int x2, int y2, int color = 0, int width = 1)
{
    LineFigure f;
    f.style = quint8(style);
    f.width = quint8(width);
    f.color = quint8(color);
    f.x1 = qint16(x1);
    f.y1 = qint16(y1);
    f.x2 = qint16(x2);
    f.y2 = qint16(y2);
    return f;
}

// Corners stay full ints, unlike those of box, so a test can pass INT_MIN and INT_MAX. The width
// is fixed at 1, and param is left for the caller to set.
inline Figure figure(int type, int x1, int y1, int x2, int y2, int color = 0, int brush = 0)
{
    Figure f;
    f.figureType = quint8(type);
    f.width = 1;
    f.color = quint8(color);
    f.brushStyle = quint8(brush);
    f.x1 = x1;
    f.y1 = y1;
    f.x2 = x2;
    f.y2 = y2;
    return f;
}

// Op 0 places picture resId in the given rectangle and op 1 takes it away again, which is why the
// rectangle may be left out.
inline ImageLayerOp imageOp(int op, int resId, int x = 0, int y = 0, int w = 0, int h = 0)
{
    ImageLayerOp i;
    i.op = quint8(op);
    i.resId = quint16(resId);
    i.x = qint16(x);
    i.y = qint16(y);
    i.w = qint16(w);
    i.h = qint16(h);
    return i;
}

} // namespace lsn::test
