# Tests of the Windows lane's x86-64 programs under wine64.
#
# All Wine tests share one private prefix under the build folder with its own home folder, so
# nothing touches the user's own Wine set-up or files. A fixture creates the prefix afresh once
# per test run; Mono and Gecko are switched off so that no installer asks. Tests run without a
# display unless they ask for a virtual one (XVFB).

find_program(WINE64_PROGRAM NAMES wine64 PATHS /usr/lib/wine)
find_program(WINESERVER_PROGRAM NAMES wineserver PATHS /usr/lib/wine)
find_program(XVFB_RUN_PROGRAM xvfb-run)
if(NOT WINE64_PROGRAM OR NOT WINESERVER_PROGRAM)
    message(FATAL_ERROR "wine64 not found (looked on PATH and in /usr/lib/wine): "
                        "run scripts/install-deps.sh or configure with -DPROJECT_WINDOWS_LANE=OFF")
endif()

set(WINE_TEST_PREFIX "${CMAKE_BINARY_DIR}/wine/prefix")
set(WINE_TEST_HOME "${CMAKE_BINARY_DIR}/wine/home")
set(WINE_TEST_ENVIRONMENT
    "WINEPREFIX=${WINE_TEST_PREFIX}"
    "WINEARCH=win64"
    "WINEDEBUG=-all"
    "WINEDLLOVERRIDES=mscoree,mshtml="
    "HOME=${WINE_TEST_HOME}"
    "LC_ALL=C.UTF-8")
set(WINE_TEST_ENVIRONMENT_MODIFICATION
    "DISPLAY=unset:" "WAYLAND_DISPLAY=unset:"
    "XDG_CONFIG_HOME=unset:" "XDG_DATA_HOME=unset:" "XDG_CACHE_HOME=unset:")

# The fixture test that creates the prefix; added with the first Wine test.
function(_wine_prefix_fixture)
    get_property(added GLOBAL PROPERTY _WINE_PREFIX_FIXTURE_ADDED)
    if(added)
        return()
    endif()
    set_property(GLOBAL PROPERTY _WINE_PREFIX_FIXTURE_ADDED ON)
    add_test(NAME wine_prefix_setup
        COMMAND "${CMAKE_COMMAND}"
            "-DWINE64=${WINE64_PROGRAM}" "-DWINESERVER=${WINESERVER_PROGRAM}"
            "-DPREFIX=${WINE_TEST_PREFIX}" "-DHOME=${WINE_TEST_HOME}"
            -P "${PROJECT_SOURCE_DIR}/cmake/WinePrefixSetup.cmake")
    set_tests_properties(wine_prefix_setup PROPERTIES
        FIXTURES_SETUP wine_prefix
        LABELS wine
        TIMEOUT 300
        COST 100
        ENVIRONMENT "${WINE_TEST_ENVIRONMENT}"
        ENVIRONMENT_MODIFICATION "${WINE_TEST_ENVIRONMENT_MODIFICATION}")
endfunction()

# project_wine_test(<name> EXE <program.exe> LABEL <label> [ARCH x86_64] [XVFB] [TIMEOUT <seconds>]
#                   [ARGS <arguments...>] [ENVIRONMENT <VAR=value...>])
# Runs <program.exe> of the lane's sub-build for ARCH under wine64; its exit code is the result.
# XVFB gives the program a virtual X display at 96 dpi. TIMEOUT defaults to 120 seconds, so a
# program left waiting (say, on a message box) fails instead of hanging the run.
function(project_wine_test name)
    cmake_parse_arguments(ARG "XVFB" "EXE;LABEL;ARCH;TIMEOUT" "ARGS;ENVIRONMENT" ${ARGN})
    if(NOT ARG_EXE OR NOT ARG_LABEL)
        message(FATAL_ERROR "project_wine_test(${name}): EXE and LABEL are required")
    endif()
    if(NOT ARG_ARCH)
        set(ARG_ARCH x86_64)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(NOT ARG_ARCH STREQUAL "x86_64")
        message(FATAL_ERROR "project_wine_test(${name}): only x86_64 programs run under wine64 here")
    endif()

    _wine_prefix_fixture()
    set(command "${WINE64_PROGRAM}" "${WINDOWS_LANE_BIN_${ARG_ARCH}}/${ARG_EXE}" ${ARG_ARGS})
    if(ARG_XVFB)
        if(NOT XVFB_RUN_PROGRAM)
            message(FATAL_ERROR "project_wine_test(${name}): xvfb-run not found")
        endif()
        list(PREPEND command "${XVFB_RUN_PROGRAM}" -a -s "-screen 0 1280x1024x24 -dpi 96")
    endif()
    set(environment ${WINE_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine_prefix
        LABELS "${ARG_LABEL};wine"
        TIMEOUT ${ARG_TIMEOUT}
        ENVIRONMENT "${environment}"
        ENVIRONMENT_MODIFICATION "${WINE_TEST_ENVIRONMENT_MODIFICATION}")
    # The shared prefix has one Wine desktop, bound to the display (or none) of the first process
    # that needs it; a test on another display cannot create windows meanwhile. So Wine tests run
    # one at a time. Their cost starts them early in a fresh build's run, so that the one-by-one
    # chain of them overlaps the other tests instead of running alone at the end.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_desktop COST 30)
endfunction()
