# corvanta_add_test(<name> [POSTGRESQL] [POSTGRESQL_TLS] [SHARDS <n>] SOURCES <files...>
#                   LIBS <targets...>)
#
# Adds one GoogleTest executable and registers it with CTest under the module's prefix. Every test
# runs offscreen, under a fixed locale and time zone, so results do not depend on the machine; a
# sanitized build (cmake/Sanitize.cmake) adds the sanitizers' settings. POSTGRESQL: the test also
# runs against the throwaway PostgreSQL cluster that CTest starts before it and stops after the
# last such test (scripts/pg-cluster); CORVANTA_PG_STATE names the folder with its address.
# POSTGRESQL_TLS: likewise another cluster that also takes TLS, named by CORVANTA_PG_TLS_STATE.
# SHARDS: the program's cases are split among n CTest tests (<name>_1of<n>, ...), GoogleTest's own
# sharding, so that a long program runs on every core of a parallel run.
find_package(GTest REQUIRED)

function(corvanta_add_test name)
    cmake_parse_arguments(ARG "POSTGRESQL;POSTGRESQL_TLS" "SHARDS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE corvanta_test_main GTest::gtest GTest::gmock ${ARG_LIBS})
    set(environment QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=America/Sao_Paulo
        ${CORVANTA_SANITIZER_ENVIRONMENT})
    if(ARG_POSTGRESQL)
        list(APPEND environment CORVANTA_PG_STATE=${CORVANTA_PG_STATE})
    endif()
    if(ARG_POSTGRESQL_TLS)
        list(APPEND environment CORVANTA_PG_TLS_STATE=${CORVANTA_PG_TLS_STATE})
    endif()
    if(NOT ARG_SHARDS)
        set(tests ${name})
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    else()
        set(tests "")
        math(EXPR last "${ARG_SHARDS} - 1")
        foreach(index RANGE ${last})
            math(EXPR number "${index} + 1")
            set(test ${name}_${number}of${ARG_SHARDS})
            add_test(NAME ${test} COMMAND ${name})
            set_tests_properties(${test} PROPERTIES ENVIRONMENT
                "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
            list(APPEND tests ${test})
        endforeach()
    endif()
    set_tests_properties(${tests} PROPERTIES TIMEOUT 600)
    set(fixtures "")
    if(ARG_POSTGRESQL)
        list(APPEND fixtures postgresql)
    endif()
    if(ARG_POSTGRESQL_TLS)
        list(APPEND fixtures postgresql_tls)
    endif()
    if(fixtures)
        set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
    endif()
endfunction()
