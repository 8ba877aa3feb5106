# JUCE comes from Debian's juce-modules-source. Debian strips JUCE's bundled
# codecs, so everything that links juce_audio_formats also links the system ones.
find_package(JUCE CONFIG REQUIRED)
if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(BRASKO_SYSTEM_CODECS REQUIRED IMPORTED_TARGET
        flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)
endif()

# Definitions that keep every JUCE target here lean and linkable.
set(BRASKO_JUCE_LEAN_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0)

if(WIN32)
    include(cmake/Windows.cmake)
endif()

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(BRASKO_WARNING_FLAGS -Wall -Wextra -Wshadow -Wno-unused-parameter)
endif()
