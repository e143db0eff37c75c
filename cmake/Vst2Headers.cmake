# The VST 2.4 interface. Without GRAVELIN_VST2_SDK_PATH, JUCE's VST2 wrapper builds
# on Debian's fst-dev headers through our shim in packaging/vst2/include, which
# corrects FST's placeholder values; the tests' own VST2 host uses FST's types in
# any case. FST's headers are copied into the build tree so that a cross build
# sees them alone, never the rest of the build machine's /usr/include.

find_path(GRAVELIN_FST_INCLUDE_DIR pluginterfaces/fst/fst.h NO_CMAKE_FIND_ROOT_PATH)
if(GRAVELIN_FST_INCLUDE_DIR)
    set(GRAVELIN_FST_COPY "${CMAKE_BINARY_DIR}/fst")
    foreach(header aeffect.h aeffectx.h fst.h)
        configure_file("${GRAVELIN_FST_INCLUDE_DIR}/pluginterfaces/fst/${header}"
            "${GRAVELIN_FST_COPY}/pluginterfaces/fst/${header}" COPYONLY)
    endforeach()
endif()

if(GRAVELIN_VST2_SDK_PATH)
    juce_set_vst2_sdk_path("${GRAVELIN_VST2_SDK_PATH}")
elseif(GRAVELIN_FST_COPY)
    juce_set_vst2_sdk_path("${CMAKE_CURRENT_LIST_DIR}/../packaging/vst2/include")
    set_property(TARGET juce_vst2_sdk APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${GRAVELIN_FST_COPY}")
else()
    message(FATAL_ERROR "No VST2 headers: install fst-dev, or set GRAVELIN_VST2_SDK_PATH")
endif()

# FST marks its open questions with #warning, which GCC 12 cannot silence by
# pragma, and its placeholders as deprecated; the wrapper still names the surround
# ones, which stay unused.
function(gravelin_quiet_fst target)
    target_compile_definitions(${target} PRIVATE FST_DONT_DEPRECATE_UNKNOWN)
    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU>:-Wno-cpp> $<$<CXX_COMPILER_ID:Clang>:-Wno-\#warnings>)
endfunction()
