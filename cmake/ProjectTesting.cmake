# Test programs: one GoogleTest program per source folder, each test case its own CTest test.
find_package(GTest REQUIRED)
include(GoogleTest)

# project_test(<target> LABEL <label> SOURCES <files...> LIBRARIES <libs...> [MAIN <gtest_main|none>])
function(project_test target)
    cmake_parse_arguments(ARG "" "LABEL;MAIN" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    project_warnings(${target})
    if(NOT ARG_MAIN)
        set(ARG_MAIN GTest::gtest_main)
    endif()
    if(ARG_MAIN STREQUAL "none")
        target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES} ${ARG_MAIN} GTest::gmock)
    endif()
    target_compile_definitions(${target} PRIVATE
        TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS "${ARG_LABEL}"
                   ENVIRONMENT "LC_ALL=C.UTF-8;${ARG_ENVIRONMENT}")
endfunction()
