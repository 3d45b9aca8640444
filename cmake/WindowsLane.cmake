# The Windows lane: the companion deliverables and their tests, cross-built with mingw-w64 as
# one configured sub-build per architecture (the project in windows/), driven by this build.
#
# After inclusion, WINDOWS_LANE_BIN_<arch> names the folder holding the programs and DLLs of
# each sub-build (x86_64 always; i686 for the 32-bit deliverables). Tests are x86-64 only:
# Wine here runs no 32-bit code.
option(PROJECT_WINDOWS_LANE "Cross-build the Windows deliverables and run their tests under Wine" ON)
if(NOT PROJECT_WINDOWS_LANE)
    return()
endif()

include(ExternalProject)

set(WINDOWS_LANE_ARCHITECTURES x86_64 i686)
set(_windows_lane_toolchain_x86_64 "${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw64.cmake")
set(_windows_lane_toolchain_i686 "${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw32.cmake")
set(_windows_lane_compiler_x86_64 x86_64-w64-mingw32-g++-posix)
set(_windows_lane_compiler_i686 i686-w64-mingw32-g++-posix)

set(_windows_lane_build_type "${CMAKE_BUILD_TYPE}")
if(NOT _windows_lane_build_type)
    set(_windows_lane_build_type Release)
endif()

foreach(arch IN LISTS WINDOWS_LANE_ARCHITECTURES)
    find_program(WINDOWS_LANE_CXX_${arch} ${_windows_lane_compiler_${arch}})
    if(NOT WINDOWS_LANE_CXX_${arch})
        message(FATAL_ERROR "${_windows_lane_compiler_${arch}} not found: run scripts/install-deps.sh "
                            "or configure with -DPROJECT_WINDOWS_LANE=OFF")
    endif()

    set(binary_dir "${CMAKE_BINARY_DIR}/windows/${arch}")
    set(WINDOWS_LANE_BIN_${arch} "${binary_dir}/bin")
    # Always step into the sub-build: its own generator knows what is out of date. The build
    # steps share Ninja's console pool, so one sub-build runs at a time beside this build's
    # jobs; it takes CMAKE_BUILD_PARALLEL_LEVEL jobs (scripts/build.sh sets it), not Ninja's
    # default of more jobs than processors.
    ExternalProject_Add(windows_${arch}
        SOURCE_DIR "${PROJECT_SOURCE_DIR}/windows"
        BINARY_DIR "${binary_dir}"
        PREFIX "${CMAKE_BINARY_DIR}/windows/ep-${arch}"
        CMAKE_ARGS
            "-DCMAKE_TOOLCHAIN_FILE=${_windows_lane_toolchain_${arch}}"
            "-DCMAKE_BUILD_TYPE=${_windows_lane_build_type}"
            "-DPROJECT_UNITY_BUILD=${PROJECT_UNITY_BUILD}"
            "-DPROJECT_UNITY_BATCH_SIZE=${PROJECT_UNITY_BATCH_SIZE}"
        BUILD_ALWAYS ON
        USES_TERMINAL_BUILD ON
        INSTALL_COMMAND "")
endforeach()

include(WineTesting)
