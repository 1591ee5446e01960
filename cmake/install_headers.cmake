# Installs the headers that a test program includes and every header of the project that they
# include, and no other. Run by `cmake --install` (install.cmake), so the set follows the
# sources' includes as they are at the install.
#
# Set by the caller:
#   RUNNER_SOURCE_DIR       the project's source folder
#   RUNNER_HEADER_ROOTS     globs, relative to it, of the headers a test program includes
#   RUNNER_INCLUDE_FOLDERS  folders, relative to it, that the includes are looked up in
#   RUNNER_HEADER_DESTINATION  where the headers go, relative to the prefix (or absolute); a
#                           header keeps its path relative to the source folder below it

cmake_policy(PUSH)
cmake_policy(VERSION 3.25)

# The project's header that `#include` names `name` in `from` finds: the folder of `from`
# first for a quoted include, then the include folders. Empty for a header of the system.
function(_runner_resolve_include from name quoted out)
    set(folders "")
    if(quoted)
        get_filename_component(own ${from} DIRECTORY)
        list(APPEND folders ${own})
    endif()
    foreach(folder IN LISTS RUNNER_INCLUDE_FOLDERS)
        list(APPEND folders ${RUNNER_SOURCE_DIR}/${folder})
    endforeach()
    foreach(folder IN LISTS folders)
        if(EXISTS ${folder}/${name} AND NOT IS_DIRECTORY ${folder}/${name})
            get_filename_component(found ${folder}/${name} REALPATH)
            set(${out} ${found} PARENT_SCOPE)
            return()
        endif()
    endforeach()
    set(${out} "" PARENT_SCOPE)
endfunction()

get_filename_component(RUNNER_SOURCE_DIR ${RUNNER_SOURCE_DIR} REALPATH)
set(pending "")
foreach(root IN LISTS RUNNER_HEADER_ROOTS)
    file(GLOB found ${RUNNER_SOURCE_DIR}/${root})
    if(NOT found)
        message(FATAL_ERROR "no header of the source folder matches ${root}")
    endif()
    foreach(header IN LISTS found)
        get_filename_component(header ${header} REALPATH)
        list(APPEND pending ${header})
    endforeach()
endforeach()

set(closure "")
while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST closure)
        continue()
    endif()
    list(APPEND closure ${header})
    file(STRINGS ${header} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
            _runner_resolve_include(${header} "${CMAKE_MATCH_1}" TRUE included)
        elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
            _runner_resolve_include(${header} "${CMAKE_MATCH_1}" FALSE included)
        endif()
        if(included AND NOT included IN_LIST closure)
            list(APPEND pending ${included})
        endif()
    endforeach()
endwhile()

set(destination ${RUNNER_HEADER_DESTINATION})
if(NOT IS_ABSOLUTE ${destination})
    set(destination ${CMAKE_INSTALL_PREFIX}/${destination})
endif()
list(SORT closure)
foreach(header IN LISTS closure)
    file(RELATIVE_PATH relative ${RUNNER_SOURCE_DIR} ${header})
    if(relative MATCHES "^\\.\\./")
        message(FATAL_ERROR "${header}, included by the installed headers, is outside the project")
    endif()
    get_filename_component(folder ${relative} DIRECTORY)
    file(INSTALL DESTINATION ${destination}/${folder} TYPE FILE FILES ${header})
endforeach()

cmake_policy(POP)
