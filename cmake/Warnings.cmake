# Warnings for our own targets only; JUCE's sources are built with their defaults.
add_library(gravelin_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(gravelin_warnings INTERFACE -Wall -Wextra -Wshadow -Wno-unused-parameter)
endif()

# Bit-exact output across compilers and machines: no fused multiply-add contraction.
add_library(gravelin_exact_fp INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(gravelin_exact_fp INTERFACE -ffp-contract=off)
endif()
