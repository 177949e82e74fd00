# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers, posix thread model (std::thread and
# std::mutex need it). Used by scripts/build-windows: cmake -DCMAKE_TOOLCHAIN_FILE=<this file> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ONDRAVEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ONDRAVEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ONDRAVEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ONDRAVEL_MINGW_TRIPLE}-windres)

# Headers and libraries come from the MinGW tree only, programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ONDRAVEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test programs run under Wine on the build machine (ctest and gtest_discover_tests use this).
find_program(ONDRAVEL_WINE NAMES wine wine64)
if(ONDRAVEL_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ONDRAVEL_WINE})
endif()
