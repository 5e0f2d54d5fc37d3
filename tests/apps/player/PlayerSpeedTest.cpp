// The player's speed menu and keys, the volume and mute, and that all three
// are remembered.
#include "PlayerWindowSupport.h"
#include "core/audio/NullAudioOutput.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace lsn;
using namespace lsn::player;
using namespace lsn::test;

namespace {

// A silent output that writes down the speed and volume it is given.
struct Heard
{
    double speed = 1.0;
    double volume = 1.0;
};

class ListeningOutput : public NullAudioOutput
{
public:
    explicit ListeningOutput(Heard& heard) : heard_(heard) {}
    bool setSpeed(double speed) override
    {
        heard_.speed = speed;
        return NullAudioOutput::setSpeed(speed);
    }
    void setVolume(double volume) override { heard_.volume = volume; }

private:
    Heard& heard_;
};

std::unique_ptr<TPlay2Form> openWindow(PlayerFixture& f, Heard& heard)
{
    PlayerEnvironment environment;
    environment.prompter = &f.prompter;
    environment.files = &f.files;
    environment.makeOutput = [&heard](Prompter&) {
        return std::unique_ptr<AudioOutput>(std::make_unique<ListeningOutput>(heard));
    };
    environment.programPath = f.program;
    environment.listenForCommands = false;
    auto window = std::make_unique<TPlay2Form>(environment);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}

QStringList checkedSpeeds(const TPlay2Form& window)
{
    QStringList checked;
    for (const QAction* item : window.findChild<QMenu*>(QStringLiteral("menuSpeed"))->actions())
        if (item->isChecked())
            checked << item->text();
    return checked;
}

} // namespace

// The speeds are offered in the "播放速度" menu, 1x by default; ] and [ step
// through them and stop at the ends; the speed shows in the status bar when
// it is not 1 and reaches the playback and the output.
TEST(PlayerSpeed, MenuAndKeysStepThroughTheSpeeds)
{
    PlayerFixture f;
    Heard heard;
    f.window = openWindow(f, heard);
    TPlay2Form& w = *f.window;
    auto* menu = w.findChild<QMenu*>(QStringLiteral("menuSpeed"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), QStringLiteral("播放速度"));
    QStringList offered;
    for (const QAction* item : menu->actions())
        if (item->isCheckable())
            offered << item->text();
    EXPECT_EQ(offered, (QStringList{"0.5x", "0.75x", "1x", "1.25x", "1.5x", "2x"}));
    EXPECT_EQ(checkedSpeeds(w), QStringList{"1x"});
    auto* panel = w.findChild<QLabel*>(QStringLiteral("speedPanel"));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());

    const struct
    {
        Qt::Key key;
        int presses;
        const char* shown;
        double speed;
    } steps[] = {
        {Qt::Key_BracketRight, 1, "1.25x", 1.25},
        {Qt::Key_BracketRight, 5, "2x", 2.0}, // stops at the fastest
        {Qt::Key_BracketLeft, 3, "1x", 1.0},
        {Qt::Key_BracketLeft, 4, "0.5x", 0.5}, // and at the slowest
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        for (int i = 0; i < step.presses; ++i)
            QTest::keyClick(&w, step.key);
        EXPECT_EQ(checkedSpeeds(w), QStringList{step.shown});
        EXPECT_EQ(w.session().speed(), step.speed);
        EXPECT_EQ(w.playbackThread().speed(), step.speed);
        EXPECT_EQ(heard.speed, step.speed);
        EXPECT_EQ(panel->isVisible(), step.speed != 1.0);
        if (step.speed != 1.0) {
            EXPECT_EQ(panel->text(), QString::fromLatin1(step.shown));
        }
    }
    f.action("actSpeed150")->trigger();
    EXPECT_EQ(w.session().speed(), 1.5);
}

// Speed, volume and mute come back in the next window; mute silences the
// output whatever the volume, and M toggles it.
TEST(PlayerSpeed, SpeedVolumeAndMuteAreRemembered)
{
    PlayerFixture f;
    Heard heard;
    f.window = openWindow(f, heard);
    EXPECT_EQ(heard.volume, 1.0);
    f.action("actSpeed75")->trigger();
    auto* volume = f.window->findChild<QSlider*>(QStringLiteral("sliderVolume"));
    ASSERT_TRUE(volume);
    volume->setValue(50);
    EXPECT_DOUBLE_EQ(heard.volume, 0.125);
    QTest::keyClick(f.window.get(), Qt::Key_M);
    EXPECT_TRUE(f.action("actMute")->isChecked());
    EXPECT_EQ(heard.volume, 0.0);
    f.window.reset();

    Heard again;
    f.window = openWindow(f, again);
    EXPECT_EQ(checkedSpeeds(*f.window), QStringList{"0.75x"});
    EXPECT_EQ(f.window->session().speed(), 0.75);
    EXPECT_EQ(again.speed, 0.75);
    EXPECT_EQ(f.window->findChild<QSlider*>(QStringLiteral("sliderVolume"))->value(), 50);
    EXPECT_TRUE(f.action("actMute")->isChecked());
    EXPECT_EQ(again.volume, 0.0);
    QTest::keyClick(f.window.get(), Qt::Key_M);
    EXPECT_DOUBLE_EQ(again.volume, 0.125);
}
