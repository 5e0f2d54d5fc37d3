#pragma once

#include "PulseTestServer.h"
#include "support/ScriptedPrompter.h"

#include <QString>
#include <gtest/gtest.h>

namespace lsn::test {

// A suite of tests that share one private sound server, started before the
// suite's first test and stopped after its last. Each test skips, saying why,
// when no server could start here.
class SoundServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server_ = new PulseTestServer;
        unavailable_ = new QString(useTestSoundServer(*server_));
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
        if (!unavailable_->isEmpty())
            GTEST_SKIP() << unavailable_->toStdString();
    }

    ScriptedPrompter prompter;

private:
    static inline PulseTestServer* server_ = nullptr;
    static inline QString* unavailable_ = nullptr;
};

} // namespace lsn::test
