#include "core/jobs/UsableCores.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace lsn::test {
namespace {

// Pinned to one core, the process counts one, whatever the machine has;
// the affinity is put back afterwards.
TEST(UsableCoresTest, FollowsTheAffinity)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    EXPECT_EQ(usableCores(), CPU_COUNT(&before));

    size_t first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(usableCores(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
}

} // namespace
} // namespace lsn::test
