# The copyright notices and licences of the libraries compiled into the release
# binaries, made at build time by packaging/make-notices.sh from the Debian copyright
# files of the build machine's packages. Included by cmake/Packaging.cmake and
# cmake/Windows.cmake, which name their own static archives.

# gravelin_notices(OUTPUT [DEBIAN HEAD] FILES ARCHIVE... [DEPENDS ...]): OUTPUT names
# the archives, COMPILER's runtime, JUCE with the VST3 SDK it carries and, for the
# VST2, FST; with DEBIAN it is the package's copyright file, HEAD first.
function(gravelin_notices output)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DEBIAN" "FILES;DEPENDS")
    set(script "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../packaging/make-notices.sh")
    set(entries ${arg_FILES}
        "JUCE=${JUCE_MODULES_DIR}/juce_core/juce_core.h"
        "VST3 SDK=${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK/LICENSE.txt")
    if(TARGET Gravelin_VST AND NOT GRAVELIN_VST2_SDK_PATH)
        list(APPEND entries "FST=${GRAVELIN_FST_INCLUDE_DIR}/pluginterfaces/fst/fst.h")
    endif()
    set(debian "")
    if(arg_DEBIAN)
        set(debian --debian "${arg_DEBIAN}")
    endif()
    list(FILTER arg_FILES INCLUDE REGEX "/")
    add_custom_command(OUTPUT "${output}"
        COMMAND "${script}" ${debian} "${output}" "${CMAKE_CXX_COMPILER}" ${entries}
        DEPENDS "${script}" ${arg_DEBIAN} ${arg_FILES} ${arg_DEPENDS}
        COMMENT "Writing ${output}"
        VERBATIM)
endfunction()
