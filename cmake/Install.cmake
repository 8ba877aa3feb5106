# `cmake --install build` puts the VST3 bundle where Linux hosts look for it:
# <prefix>/lib/vst3 (with the default prefix /usr/local, a folder every Linux
# VST3 host scans; --prefix works as usual). With BRASKO_INSTALL_TO_USER_VST3
# it goes to ~/.vst3 of the user who configures the build, for hosts that
# only scan the user's folder, and needs no root rights.
option(BRASKO_INSTALL_TO_USER_VST3 "Install the VST3 bundle into ~/.vst3 instead of <prefix>/lib/vst3" OFF)

if(UNIX AND NOT APPLE)
    if(BRASKO_INSTALL_TO_USER_VST3)
        set(BRASKO_VST3_INSTALL_DIR "$ENV{HOME}/.vst3")
    else()
        set(BRASKO_VST3_INSTALL_DIR "lib/vst3")
    endif()

    install(DIRECTORY "${BRASKO_VST3_BUNDLE}" DESTINATION "${BRASKO_VST3_INSTALL_DIR}" USE_SOURCE_PERMISSIONS)
endif()
