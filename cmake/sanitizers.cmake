# Instrumented builds, each in a build folder of its own (./dev.sh test-asan, ./dev.sh fuzz).
#
#   VELMORA_SANITIZE    AddressSanitizer and UndefinedBehaviorSanitizer over everything the project
#                       compiles, the tests and the program they start included. Any report stops
#                       the process, so a finding fails its test.
#   VELMORA_BUILD_FUZZ  the libFuzzer targets of fuzz/ (clang only), everything instrumented for
#                       coverage and with both sanitizers.
option(VELMORA_SANITIZE "Build with -fsanitize=address,undefined" OFF)
option(VELMORA_BUILD_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

set(VELMORA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

if(VELMORA_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VELMORA_BUILD_FUZZ needs clang (libFuzzer): configure with CXX=clang++-14")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link ${VELMORA_SANITIZER_FLAGS})
    add_link_options(-fsanitize=address,undefined)
elseif(VELMORA_SANITIZE)
    add_compile_options(${VELMORA_SANITIZER_FLAGS})
    add_link_options(-fsanitize=address,undefined)
endif()
