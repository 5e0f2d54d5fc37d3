# AddressSanitizer + UndefinedBehaviorSanitizer for the whole build when asked.
if(LSN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC puts its sanitizer runtime on the link line behind --no-as-needed,
  # which then holds for every library after it: the programs would record
  # each library Qt's targets list (OpenGL among them) as needed. Linked as
  # the plain build is, they need what they use.
  add_link_options(-Wl,--as-needed)
endif()
if(LSN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "LSN_FUZZ needs clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
# ThreadSanitizer for the tests that run threads (playback, the player window).
if(LSN_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread -Wl,--as-needed)
endif()

# Sanitizer builds are for finding faults, not for a debugger: line tables
# (-g1) are what their reports need, and they halve the time the debug
# information takes to make and link. The tests' own code in them is built
# unoptimised (tests/CMakeLists.txt): it is a small part of what runs and the
# larger part of what compiles.
if(LSN_SANITIZE OR LSN_SANITIZE_THREAD)
  add_compile_options(-g1)
endif()
