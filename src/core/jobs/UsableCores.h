#pragma once

namespace lsn {

// The number of processors this process may run on: its CPU affinity, not
// the machine's count, so that a program pinned to two cores (taskset, a
// container's cpuset) starts two workers rather than one per core of the
// machine. At least 1.
int usableCores();

} // namespace lsn
