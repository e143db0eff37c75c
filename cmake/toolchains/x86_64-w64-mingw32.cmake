# Cross-builds 64-bit Windows binaries on Debian with MinGW-w64's posix-threads
# compilers (std::thread and std::mutex need them). JUCE's juceaide stays the
# native one from the JUCE package, so nothing else changes for JUCE.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# binutils' ar needs minutes for archives with tens of thousands of sections;
# llvm-ar writes the same archive at once.
find_program(GRAVELIN_LLVM_AR NAMES llvm-ar REQUIRED)
find_program(GRAVELIN_LLVM_RANLIB NAMES llvm-ranlib REQUIRED)
set(CMAKE_AR "${GRAVELIN_LLVM_AR}" CACHE FILEPATH "Archiver" FORCE)
set(CMAKE_RANLIB "${GRAVELIN_LLVM_RANLIB}" CACHE FILEPATH "Ranlib" FORCE)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Package configs: both, so that Debian's JUCE config (with its native juceaide) is found.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
