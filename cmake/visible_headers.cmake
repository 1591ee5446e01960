# Which headers a target sees. The sources include every header by its path from the
# repository's root ("runner/run/selection.hpp"), but no target gets the root as an include
# directory: each library hands on a folder of its own in the build tree, holding for each of
# its headers, at the same path, a one-line header that includes the real one by its absolute
# path. A file therefore finds the headers of the libraries its target links and no other;
# including a header of a layer it may not use fails with "No such file or directory". The
# real header is the one compiled, so __FILE__, the source positions and the diagnostics still
# name it.

# runner_visible_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <header>...): the headers (paths
# relative to the current source folder, or absolute) that `target` makes visible with that
# scope. Called once per target; a header taken out of the list loses its forwarding one at
# the next configure.
function(runner_visible_headers target scope)
    set(root ${PROJECT_BINARY_DIR}/visible_headers/${target})
    set(written "")
    foreach(header IN LISTS ARGN)
        get_filename_component(header ${header} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
        if(relative MATCHES "^\\.\\./")
            message(FATAL_ERROR "${target}: ${header} is outside the project")
        endif()
        file(CONFIGURE OUTPUT ${root}/${relative} CONTENT "#include \"${header}\"\n" @ONLY)
        list(APPEND written ${root}/${relative})
    endforeach()
    file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
    foreach(stale IN LISTS present)
        if(NOT stale IN_LIST written)
            file(REMOVE ${stale})
        endif()
    endforeach()
    target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()

# runner_folder_headers(<target> <scope> [<folder>]): every header below `folder` (the current
# source folder when none is given), found again at each build when one is added or removed.
function(runner_folder_headers target scope)
    set(folder ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARGC GREATER 2)
        get_filename_component(folder ${ARGV2} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${folder}/*.hpp ${folder}/*.h)
    runner_visible_headers(${target} ${scope} ${headers})
endfunction()
