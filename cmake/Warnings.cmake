# One place for the warning flags; every target of the project links lsn_warnings.
add_library(lsn_warnings INTERFACE)
target_compile_options(lsn_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow
  -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)

# CI builds with warnings as errors. GCC's flow-based warnings at -O2 (and
# more so with the sanitizers' checks inlined) fire inside Qt's and the
# standard library's inline code: a QWeakPointer that cannot be null there,
# an optional's payload read only when engaged, a QByteArray's data taken
# for the shared empty array. Those stay warnings.
option(LSN_WERROR "Treat warnings as errors" OFF)
if(LSN_WERROR)
  target_compile_options(lsn_warnings INTERFACE
    -Werror -Wno-error=null-dereference -Wno-error=maybe-uninitialized -Wno-error=array-bounds
    -Wno-error=stringop-overflow -Wno-error=stringop-overread)
endif()
