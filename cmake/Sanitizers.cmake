# One switch for the sanitizer build that CI runs the unit suite and the fuzzer under.
if(BRASKO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
