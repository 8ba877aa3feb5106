# The plug-in module compiles JUCE's VST3 client from a mended copy: bounds
# checks and limits on what a host hands over (state streams, block sizes), no
# allocation per block, and the latency reported from setupProcessing on.
# patches/juce-vst3-client.patch says what each change guards. At configure time:
#   1. the two files the patch touches are copied from JUCE's modules into
#      <build>/juce-patched/stage with their line endings made LF, and patched;
#   2. the juce_audio_plugin_client module is mirrored into
#      <build>/juce-patched/modules (so the wrapper's relative includes still
#      resolve) and the patched files are put in place, rewritten only when they
#      changed so an unchanged patch recompiles nothing;
#   3. the VST3 wrapper target compiles the mirrored client source, and finds
#      the patched juce_VST3Common.h before JUCE's own.
# Everything else, including JUCE's hosting code in the tools and tests, uses
# JUCE's modules as they are.

set(BRASKO_JUCE_CLIENT_PATCH "${CMAKE_SOURCE_DIR}/patches/juce-vst3-client.patch")
set(brasko_patched_files
    juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
    juce_audio_processors/format_types/juce_VST3Common.h)

if(NOT JUCE_VERSION VERSION_EQUAL 7.0.5)
    message(FATAL_ERROR "${BRASKO_JUCE_CLIENT_PATCH} is made for JUCE 7.0.5; found JUCE ${JUCE_VERSION}")
endif()

find_program(BRASKO_PATCH_EXECUTABLE patch)
if(NOT BRASKO_PATCH_EXECUTABLE)
    message(FATAL_ERROR "The build patches JUCE's VST3 client with 'patch': install it (tools/setup-debian.sh does)")
endif()

set(brasko_patch_root "${CMAKE_BINARY_DIR}/juce-patched")
set(brasko_patch_stage "${brasko_patch_root}/stage")
set(brasko_patched_modules "${brasko_patch_root}/modules")

# 1. Fresh copies, patched. --fuzz=0: every context line must match.
file(REMOVE_RECURSE "${brasko_patch_stage}")
foreach(relative_path IN LISTS brasko_patched_files)
    file(READ "${JUCE_MODULES_DIR}/${relative_path}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE "${brasko_patch_stage}/${relative_path}" "${text}")
endforeach()

execute_process(
    COMMAND "${BRASKO_PATCH_EXECUTABLE}" --batch --forward --fuzz=0 --no-backup-if-mismatch
            -p1 -d "${brasko_patch_stage}" -i "${BRASKO_JUCE_CLIENT_PATCH}"
    RESULT_VARIABLE patch_result
    OUTPUT_VARIABLE patch_output
    ERROR_VARIABLE patch_output)
if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "Applying ${BRASKO_JUCE_CLIENT_PATCH} to JUCE ${JUCE_VERSION} failed:\n${patch_output}")
endif()

# 2. The client module beside the patched files.
file(COPY "${JUCE_MODULES_DIR}/juce_audio_plugin_client"
    DESTINATION "${brasko_patched_modules}"
    PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE)
foreach(relative_path IN LISTS brasko_patched_files)
    get_filename_component(directory "${brasko_patched_modules}/${relative_path}" DIRECTORY)
    file(MAKE_DIRECTORY "${directory}")
    file(COPY_FILE "${brasko_patch_stage}/${relative_path}" "${brasko_patched_modules}/${relative_path}"
        ONLY_IF_DIFFERENT)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BRASKO_JUCE_CLIENT_PATCH}")

# 3. The VST3 wrapper compiles the copy.
set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES
    "${brasko_patched_modules}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
target_include_directories(Brasko_VST3 BEFORE PRIVATE "${brasko_patched_modules}")
