# What the AddressSanitizer + UBSan runs share (sourced): stop at the first
# fault, with a stack, and leave system libraries' leaks out.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
