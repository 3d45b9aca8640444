# Test programs: one GoogleTest program per source folder, each test case its own CTest test.
find_package(GTest REQUIRED)
include(GoogleTest)

# project_test(<target> LABEL <label> SOURCES <files...> LIBRARIES <libs...> [MAIN <gtest_main|none>])
function(project_test target)
    cmake_parse_arguments(ARG "" "LABEL;MAIN" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    project_warnings(${target})
    project_test_code(${target})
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

# project_gui_test(<target> LABEL <label> MAIN <test main library> SOURCES <files...>
#                  LIBRARIES <libs...> [ENVIRONMENT <VAR=value...>] [TIMEOUT <seconds>]
#                  [COST <seconds>])
# A toolkit test program: MAIN starts the toolkit once for all its tests (and gives them a
# fresh home folder); each test case runs on a virtual X display of its own at 96 dpi and
# fails after TIMEOUT seconds (120 unless given). A program whose slowest case needs more on a
# machine loaded to three times its processors is given about twice that, measured so
# (`stress-ng --cpu 3N` beside `ctest -jN`). COST, about how long a case runs, lets a fresh
# build's `ctest -j` start the long cases first, so that the short ones fill in beside them
# instead of leaving them to run alone at the end.
set(PROJECT_XVFB_TEST "${CMAKE_CURRENT_LIST_DIR}/../tests/app/support/xvfb-test.sh")
# Slow builds (the sanitizers' runs several times slower) give each case more time.
set(PROJECT_TEST_TIMEOUT_FACTOR 1 CACHE STRING "Factor on the time limit of each toolkit test case")
function(project_gui_test target)
    cmake_parse_arguments(ARG "" "LABEL;MAIN;TIMEOUT;COST" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
    if(NOT ARG_MAIN)
        message(FATAL_ERROR "project_gui_test(${target}): MAIN is required")
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${PROJECT_TEST_TIMEOUT_FACTOR}")
    if(NOT ARG_COST)
        set(ARG_COST 0)
    endif()
    add_executable(${target} ${ARG_SOURCES})
    project_warnings(${target})
    project_test_code(${target})
    target_link_libraries(${target} PRIVATE ${ARG_MAIN} ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
    # A case's bounds on processor time say what they hold in a slow build.
    target_compile_definitions(${target} PRIVATE
        TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        PROJECT_TEST_TIMEOUT_FACTOR=${PROJECT_TEST_TIMEOUT_FACTOR})
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${PROJECT_XVFB_TEST}")
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${ARG_LABEL}"
                   TIMEOUT ${ARG_TIMEOUT}
                   COST ${ARG_COST}
                   ENVIRONMENT "LC_ALL=C.UTF-8;${ARG_ENVIRONMENT}")
endfunction()
