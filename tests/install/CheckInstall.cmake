# cmake -DBUILD_DIR=... -DCONFIG=... -DBUNDLE=... -DPREFIX=... -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE "${PREFIX}")

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --config "${CONFIG}" --prefix "${PREFIX}"
                RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

# Every file of the built bundle, byte for byte, and nothing else anywhere.
file(GLOB_RECURSE built RELATIVE "${BUNDLE}" "${BUNDLE}/*")
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected)

foreach(path IN LISTS built)
    list(APPEND expected "lib/vst3/Brasko.vst3/${path}")
    file(SHA256 "${BUNDLE}/${path}" builtHash)
    file(SHA256 "${PREFIX}/lib/vst3/Brasko.vst3/${path}" installedHash)

    if(NOT builtHash STREQUAL installedHash)
        message(FATAL_ERROR "${path} differs from the built bundle")
    endif()
endforeach()

list(SORT expected)

if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

if(NOT "lib/vst3/Brasko.vst3/Contents/x86_64-linux/Brasko.so" IN_LIST installed)
    message(FATAL_ERROR "the module is missing from ${PREFIX}/lib/vst3/Brasko.vst3")
endif()

message(STATUS "installed ${PREFIX}/lib/vst3/Brasko.vst3 (${installed})")
