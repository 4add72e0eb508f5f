# corvanta_add_test(<name> [POSTGRESQL] SOURCES <files...> LIBS <targets...>)
#
# Adds one GoogleTest executable and registers it with CTest under the module's prefix. Every test
# runs offscreen, under a fixed locale and time zone, so results do not depend on the machine; a
# sanitized build (cmake/Sanitize.cmake) adds the sanitizers' settings. POSTGRESQL: the test also
# runs against the throwaway PostgreSQL cluster that CTest starts before it and stops after the
# last such test (scripts/pg-cluster); CORVANTA_PG_STATE names the folder with its address.
find_package(GTest REQUIRED)

function(corvanta_add_test name)
    cmake_parse_arguments(ARG "POSTGRESQL" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE corvanta_test_main GTest::gtest GTest::gmock ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set(environment QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=America/Sao_Paulo
        ${CORVANTA_SANITIZER_ENVIRONMENT})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${environment}"
        TIMEOUT 600)
    if(ARG_POSTGRESQL)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT CORVANTA_PG_STATE=${CORVANTA_PG_STATE})
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED postgresql)
    endif()
endfunction()
