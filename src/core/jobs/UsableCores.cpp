#include "core/jobs/UsableCores.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace lsn {

int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    return int(std::max(std::thread::hardware_concurrency(), 1u));
}

} // namespace lsn
