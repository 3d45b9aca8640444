# Build type and compilation units shared by the Linux build and the Windows lane.
#
# Without a build type the build is optimised and carries no debug information: debug information
# cost about a third of a fresh build's processor time and most of its disk. Configure with
# -DCMAKE_BUILD_TYPE=RelWithDebInfo (or Debug) for a build to debug.
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()
# Release at -O2, as the RelWithDebInfo build the tests and benchmarks were measured with.
foreach(language C CXX)
    string(REPLACE "-O3" "-O2" CMAKE_${language}_FLAGS_RELEASE "${CMAKE_${language}_FLAGS_RELEASE}")
endforeach()

# Unity build: each target's sources are compiled in batches, so that the toolkit's, the C++
# library's and Windows' headers are parsed once a batch instead of once a file. A source that
# cannot share a batch is named with SKIP_UNITY_BUILD_INCLUSION beside its target.
option(PROJECT_UNITY_BUILD "Compile each target's sources in batches" ON)
set(PROJECT_UNITY_BATCH_SIZE 16 CACHE STRING "Sources a batch of the unity build")
if(PROJECT_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${PROJECT_UNITY_BATCH_SIZE})
endif()

# The compile command of every object (compile_commands.json): the checks on what the libraries
# reach read the code each object was compiled from through it (scripts/objectsymbols.py).
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# project_test_code(<target>): a test program's own code. In a release build it is compiled at
# -Og, in about half the time -O2 takes; the program's code it tests keeps the build's level.
function(project_test_code target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Og>)
endfunction()
