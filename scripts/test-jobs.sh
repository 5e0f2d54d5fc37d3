#!/usr/bin/env bash
# How many tests ctest runs at once: one per core this process may use
# (nproc follows the CPU affinity), at most 8, since the window and sound
# tests each start their own display, sound server and helper processes.
n="$(nproc)"
echo $(( n > 8 ? 8 : n ))
