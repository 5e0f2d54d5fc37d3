#include "core/playback/PlaybackBridge.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace lsn {
namespace {

void processEventsUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents();
        std::this_thread::yield();
    }
}

// The playback thread's calls run on the window's thread while it waits;
// made on the window's thread they run at once.
TEST(PlaybackBridge, CallsRunOnTheWindowThread)
{
    PlaybackBridge bridge;
    QThread* ranOn = nullptr;
    bridge.onSlideShow = [&](const SlideShowObject&) {
        ranOn = QThread::currentThread();
        return 137;
    };
    std::atomic<int> width{-1};
    std::thread worker([&] { width = bridge.openSlideShow(SlideShowObject{}); });
    processEventsUntil([&] { return width != -1; });
    worker.join();
    EXPECT_EQ(width, 137);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());

    ranOn = nullptr;
    EXPECT_EQ(bridge.openSlideShow(SlideShowObject{}), 137);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

// A paused or closing window must never find the playback thread waiting
// for it: the wait ends when the thread is interrupted. A lesson pause the
// student still reads stays open and may be closed later; a call given up
// before it began never runs.
TEST(PlaybackBridge, WaitsEndWhenPlaybackIsInterrupted)
{
    PlaybackBridge bridge;
    std::atomic<bool> paused{false};
    bridge.abandoned = [&] { return paused.load(); };
    std::function<void()> dismiss;
    bridge.onLessonPause = [&](const QString&, std::function<void()> dismissed) {
        dismiss = std::move(dismissed);
    };
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        bridge.lessonPause(QStringLiteral("停"));
        returned = true;
    });
    processEventsUntil([&] { return bool(dismiss); });
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_FALSE(returned) << "the thread waits while the pause window is open";

    paused = true;
    bridge.playbackInterrupted();
    worker.join();
    dismiss(); // the student closes the window afterwards

    int shown = 0;
    bridge.onSoundTrack = [&](const SoundTrackObject&) { ++shown; };
    std::thread late([&] { bridge.showSoundTrack(SoundTrackObject{}); });
    late.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);

    // Shut down, nothing waits even when playback was never paused.
    paused = false;
    bridge.onLessonPause = [](const QString&, std::function<void()>) {};
    std::thread closing([&] { bridge.lessonPause(QStringLiteral("停")); });
    QCoreApplication::processEvents();
    bridge.shutDown();
    closing.join();
}

} // namespace
} // namespace lsn
