# Windows builds with MinGW-w64 (see cmake/mingw-w64-x86_64.cmake): the codec
# libraries JUCE needs, a fully static runtime, and GDI text drawing.

# libpng and libjpeg-turbo as built by tools/windows/build-deps.sh; zlib from
# the MinGW sysroot (libz-mingw-w64-dev).
set(BRASKO_WINDOWS_DEPS_PREFIX "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH
    "Prefix holding the static MinGW builds of libpng and libjpeg (tools/windows/build-deps.sh)")

foreach(lib png jpeg)
    if(NOT EXISTS "${BRASKO_WINDOWS_DEPS_PREFIX}/lib/lib${lib}.a")
        message(FATAL_ERROR "lib${lib}.a is missing from ${BRASKO_WINDOWS_DEPS_PREFIX}/lib: "
            "run tools/windows/build-deps.sh ${CMAKE_BINARY_DIR} first")
    endif()
endforeach()
find_library(BRASKO_MINGW_ZLIB NAMES libz.a REQUIRED)

# Same name as the pkg-config target on Linux, so every user links it alike.
add_library(PkgConfig::BRASKO_SYSTEM_CODECS INTERFACE IMPORTED)
target_include_directories(PkgConfig::BRASKO_SYSTEM_CODECS INTERFACE "${BRASKO_WINDOWS_DEPS_PREFIX}/include")
target_link_libraries(PkgConfig::BRASKO_SYSTEM_CODECS INTERFACE
    "${BRASKO_WINDOWS_DEPS_PREFIX}/lib/libpng.a"
    "${BRASKO_WINDOWS_DEPS_PREFIX}/lib/libjpeg.a"
    "${BRASKO_MINGW_ZLIB}")

# DirectWrite is not available with MinGW's headers; JUCE then draws text
# through GDI. Saying so keeps JUCE from warning about it in every module.
list(APPEND BRASKO_JUCE_LEAN_DEFINITIONS JUCE_USE_DIRECTWRITE=0)

# Windows keeps the stack 16-byte aligned, but MinGW's GCC spills 256-bit AVX
# values to the stack with moves that need 32 (GCC bug 54412), as the radial
# gradient fill's AVX2 code might. The assembler makes every such move an
# unaligned one, which works at any address and costs nothing on aligned data.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# The module and the test programs carry their own copies of the GCC, C++ and
# threads runtimes, so they load without MinGW's DLLs beside them and without
# a second zlib.
add_link_options(-static)

# Release modules ship without symbols (about half the size of an unstripped one).
add_link_options($<$<CONFIG:Release>:-s>)

# Adds the module's version resource (company, description, product name and
# versions) to a target that links into a DLL or an executable. JUCE generates
# this resource for applications only, so the plug-in module gets it here.
function(brasko_add_version_resource target shared_code_target)
    get_target_property(company ${shared_code_target} JUCE_COMPANY_NAME)
    get_target_property(product ${shared_code_target} JUCE_PRODUCT_NAME)
    get_target_property(version ${shared_code_target} JUCE_VERSION)
    string(REPLACE "." "," version_numbers "${version}")
    string(REGEX MATCHALL "," commas "${version_numbers}")
    list(LENGTH commas comma_count)
    while(comma_count LESS 3)
        string(APPEND version_numbers ",0")
        math(EXPR comma_count "${comma_count} + 1")
    endwhile()

    set(rc_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
    configure_file("${CMAKE_SOURCE_DIR}/cmake/VersionInfo.rc.in" "${rc_file}" @ONLY)
    target_sources(${target} PRIVATE "${rc_file}")
endfunction()
