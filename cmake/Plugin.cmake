# The plug-in: identity settings, the shared-code library (Brasko) that the
# VST3 module, the tests and the benchmarks all link, and the VST3 bundle.
set(BRASKO_MAKER_URL "https://example.com/" CACHE STRING "Maker's web address opened by the about overlay's link")
set(BRASKO_MAKER_DOMAIN "example.com" CACHE STRING "Maker's domain shown on the about overlay's link line")
set(BRASKO_COPYRIGHT "(c) 2026 Vantor" CACHE STRING "Copyright line shown in the about overlay")

juce_add_plugin(Brasko
    PRODUCT_NAME "Brasko"
    COMPANY_NAME "Vantor"
    COMPANY_WEBSITE ""
    COMPANY_EMAIL ""
    PLUGIN_MANUFACTURER_CODE Qhov
    PLUGIN_CODE Klvn
    VERSION 0.9.0
    FORMATS VST3
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Dynamics Distortion)

target_compile_definitions(Brasko
    PUBLIC
        ${BRASKO_JUCE_LEAN_DEFINITIONS}
        JUCE_MODAL_LOOPS_PERMITTED=0
        "kVstVersionString=\"VST 3.8.0\""
        "BRASKO_MAKER_URL=\"${BRASKO_MAKER_URL}\""
        "BRASKO_MAKER_DOMAIN=\"${BRASKO_MAKER_DOMAIN}\""
        "BRASKO_COPYRIGHT=\"${BRASKO_COPYRIGHT}\"")

target_include_directories(Brasko PUBLIC ${CMAKE_SOURCE_DIR})

target_link_libraries(Brasko
    PRIVATE
        BraskoAssets
        juce::juce_audio_processors
        juce::juce_dsp
        juce::juce_gui_basics
        juce::juce_recommended_config_flags
    PUBLIC
        PkgConfig::BRASKO_SYSTEM_CODECS)

target_compile_options(Brasko PRIVATE ${BRASKO_WARNING_FLAGS})

if(WIN32)
    brasko_add_version_resource(Brasko_VST3 Brasko)
endif()

# Where the built bundle lands, for the tools and the end-to-end tests.
set(BRASKO_VST3_BUNDLE "${CMAKE_BINARY_DIR}/Brasko_artefacts/$<CONFIG>/VST3/Brasko.vst3")

# Gives a test, benchmark or tool the shared code exactly as the module builds
# it: the same module headers and the same configuration macros.
function(brasko_use_shared_code target)
    target_link_libraries(${target} PRIVATE Brasko)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Brasko,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:Brasko,COMPILE_DEFINITIONS>)
    add_dependencies(${target} Brasko_VST3)
endfunction()
