# One switch for the sanitizer build that CI runs the unit suite and the fuzzer under.
if(BRASKO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)

    # JUCE links plug-in modules with --no-undefined, but a sanitized shared
    # module leaves the sanitizer runtime's symbols to the executable that
    # loads it. Relax that for the VST3 module once the plug-in target exists.
    function(_brasko_let_module_use_host_sanitizer_runtime)
        if(TARGET Brasko_VST3)
            target_link_options(Brasko_VST3 PRIVATE -Wl,-z,undefs)
        endif()
    endfunction()
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _brasko_let_module_use_host_sanitizer_runtime)
endif()

# The fuzz harnesses need clang's libFuzzer. Everything in such a build gets
# libFuzzer's coverage instrumentation (without its main), so the fuzzer is
# guided through the shared code and JUCE inside it; ordinary executables of the
# same build still link, because the sanitizer runtimes provide the coverage hooks.
if(BRASKO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "BRASKO_FUZZ needs clang (libFuzzer), e.g. CXX=clang++-14")
    endif()
    if(NOT BRASKO_SANITIZE)
        message(FATAL_ERROR "BRASKO_FUZZ needs BRASKO_SANITIZE=ON: the sanitizer runtime provides the coverage hooks")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
