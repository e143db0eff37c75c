# Read by cpack: the Debian package's Depends, from the libraries its binaries
# need, as dpkg-shlibdeps gives them for Debian's own packages. CPack's own
# computation would also add ldconfig calls for the VST2 in /usr/lib/vst, where
# ldconfig never looks, and dpkg keeps such a script after the package's removal.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(work "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps")
    file(WRITE "${work}/debian/control" "")
    list(TRANSFORM CPACK_GRAVELIN_BINARIES PREPEND "-e")
    execute_process(COMMAND dpkg-shlibdeps -O ${CPACK_GRAVELIN_BINARIES}
        WORKING_DIRECTORY "${work}"
        OUTPUT_VARIABLE substitution
        ERROR_VARIABLE messages
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-shlibdeps failed: ${messages}")
    endif()
    string(REGEX REPLACE "^shlibs:Depends=([^\n]*).*" "\\1" CPACK_DEBIAN_PACKAGE_DEPENDS "${substitution}")
endif()
