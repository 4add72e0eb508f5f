# CORVANTA_SANITIZE=ON builds everything with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, every report fatal, and runs the tests with the settings below.
# ./test builds this way into build-asan/ after the normal build. -O1 and little debug information keep the
# build and the run fast enough for every CI run.
option(CORVANTA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(CORVANTA_SANITIZER_ENVIRONMENT "")
if(CORVANTA_SANITIZE)
    # GCC's -fsanitize=undefined leaves out float-to-integer conversions that overflow.
    set(corvanta_sanitizers
        -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
    add_compile_options(${corvanta_sanitizers} -fno-omit-frame-pointer -O1 -g1)
    add_link_options(${corvanta_sanitizers})
    set(CORVANTA_SANITIZER_ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
        "UBSAN_OPTIONS=print_stacktrace=1")
endif()
