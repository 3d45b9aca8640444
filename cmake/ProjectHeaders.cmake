# Include folders that follow the link graph. Every include is written from the repository root
# ("app/core/CSkinManager.h"), but no target sees the root: each library gets an include folder of
# its own in the build tree, in which only its headers appear, linked there under their paths
# from the root, and hands it on PUBLIC. A source thus reaches the headers of its own library and
# of the libraries it links, and an include of any other fails to compile.
#
# project_headers(<target> [HEADERS <file>...] [INTERFACES <file>...])
#   The headers are the *.h and *.inc files of the folders that hold the target's sources (found
#   anew when a folder's files change, as a header belongs to the library of its folder), less
#   those that an earlier call named with HEADERS: a library that shares its folder with another
#   names its own, relative to its folder, before the other's call. INTERFACES names, from the
#   root, interface headers of a library above (headers without code) that this library's own
#   interface hands out: they appear in both folders.
#
# project_program_headers(<target> <folder>...)
#   For the headers of programs and their helpers (tests, benchmarks): an interface target whose
#   include folder holds every header below the folders, relative to the root.
set(PROJECT_HEADERS_DIR "${PROJECT_BINARY_DIR}/include")

function(_project_link_headers target scope)
    set(folder "${PROJECT_HEADERS_DIR}/${target}")
    # Links of headers since moved or removed must not stay reachable.
    file(REMOVE_RECURSE "${folder}")
    foreach(header IN LISTS ARGN)
        file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}" "${header}")
        cmake_path(GET path PARENT_PATH parent)
        file(MAKE_DIRECTORY "${folder}/${parent}")
        file(CREATE_LINK "${header}" "${folder}/${path}" SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} "${folder}")
endfunction()

function(project_headers target)
    cmake_parse_arguments(ARG "" "" "HEADERS;INTERFACES" ${ARGN})
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(headers "")
    if(ARG_HEADERS)
        foreach(header IN LISTS ARG_HEADERS)
            list(APPEND headers "${source_dir}/${header}")
        endforeach()
        set_property(GLOBAL APPEND PROPERTY PROJECT_NAMED_HEADERS ${headers})
    else()
        get_target_property(sources ${target} SOURCES)
        set(folders "")
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}")
            cmake_path(GET source PARENT_PATH folder)
            # Generated sources bring no headers of the library's own.
            cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${folder}" generated)
            if(NOT generated)
                list(APPEND folders "${folder}")
            endif()
        endforeach()
        list(REMOVE_DUPLICATES folders)
        foreach(folder IN LISTS folders)
            file(GLOB found CONFIGURE_DEPENDS "${folder}/*.h" "${folder}/*.inc")
            list(APPEND headers ${found})
        endforeach()
        get_property(named GLOBAL PROPERTY PROJECT_NAMED_HEADERS)
        if(named)
            list(REMOVE_ITEM headers ${named})
        endif()
    endif()
    foreach(header IN LISTS ARG_INTERFACES)
        list(APPEND headers "${PROJECT_SOURCE_DIR}/${header}")
    endforeach()
    _project_link_headers(${target} PUBLIC ${headers})
endfunction()

function(project_program_headers target)
    add_library(${target} INTERFACE)
    set(headers "")
    foreach(folder IN LISTS ARGN)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.h")
        list(APPEND headers ${found})
    endforeach()
    _project_link_headers(${target} INTERFACE ${headers})
endfunction()
