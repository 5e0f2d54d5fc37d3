#pragma once

#include "PulseTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace lsn::test {

// Runs the event loop until `done` holds; the guard only turns a device that
// never answers into a failure instead of a hung run.
inline bool pumpUntil(const std::function<bool()>& done, int guardMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Recordings of a microphone that hears a 440 Hz tone: a private sound
// server that plays PulseAudio's sine generator into the sink its default
// source listens to, shared by the suite.
class ToneRecording : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server_ = new test::PulseTestServer(test::PulseTestServer::Source::Tone440);
        if (server_->start())
            qputenv("PULSE_SERVER", server_->address().toLocal8Bit());
        else
            unavailable_ = new QString(server_->error());
    }
    static void TearDownTestSuite()
    {
        delete server_;
        delete unavailable_;
        server_ = nullptr;
        unavailable_ = nullptr;
    }
    void SetUp() override
    {
        if (unavailable_)
            GTEST_SKIP() << unavailable_->toStdString();
    }

private:
    static inline test::PulseTestServer* server_ = nullptr;
    static inline QString* unavailable_ = nullptr;
};

} // namespace lsn::test
