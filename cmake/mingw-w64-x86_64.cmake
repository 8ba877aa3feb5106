# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (GCC, POSIX threads).
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# Programs for Windows run on this machine through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRASKO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRASKO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRASKO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${BRASKO_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${BRASKO_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${BRASKO_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

# Libraries and headers come from the MinGW sysroot (and any prefix added to
# CMAKE_PREFIX_PATH); build tools such as JUCE's juceaide from this machine.
set(CMAKE_FIND_ROOT_PATH /usr/${BRASKO_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# JUCE's CMake package (and its prebuilt juceaide) belongs to this machine,
# not to the MinGW sysroot.
if(NOT DEFINED JUCE_DIR)
    file(GLOB BRASKO_HOST_JUCE_DIRS /usr/lib/*/cmake/JUCE-*)
    if(BRASKO_HOST_JUCE_DIRS)
        list(GET BRASKO_HOST_JUCE_DIRS 0 BRASKO_HOST_JUCE_DIR)
        set(JUCE_DIR "${BRASKO_HOST_JUCE_DIR}" CACHE PATH "JUCE's CMake package on the build machine")
    endif()
endif()

# Test programs run under 64-bit Wine, quietly and without installer prompts.
find_program(BRASKO_WINE_PROGRAM NAMES wine)
if(BRASKO_WINE_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${BRASKO_WINE_PROGRAM})
endif()
