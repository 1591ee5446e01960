# The pkg-config files runner.pc, runner_main.pc, runner_gtest.pc and runner_gtest_main.pc,
# made from the targets' own usage requirements: a library, a link option, a definition or a
# compile option that a target of the package hands on reaches the files too. The prefix is
# found relative to the file, so an install below any --prefix stays right.

# An item of a target's interface as an installed consumer sees it: empty for what only the
# build tree has, unwrapped for the install tree and for link-only dependencies (a private link
# to a library of the build's own is both: $<LINK_ONLY:$<BUILD_INTERFACE:...>>).
function(_runner_pc_installed_item target property item out)
    if(item MATCHES "^\\$<LINK_ONLY:(.*)>$")
        set(item "${CMAKE_MATCH_1}")
    endif()
    if(item MATCHES "^\\$<BUILD_INTERFACE:")
        set(item "")
    elseif(item MATCHES "^\\$<INSTALL_INTERFACE:(.*)>$")
        set(item "${CMAKE_MATCH_1}")
    endif()
    if(item MATCHES "\\$<")
        message(FATAL_ERROR "${target} has `${item}` in ${property}: no pkg-config file can say that")
    endif()
    set(${out} "${item}" PARENT_SCOPE)
endfunction()

# The installed items of one interface property of `target`.
function(_runner_pc_interface target property out)
    get_target_property(items ${target} ${property})
    set(result "")
    if(items)
        foreach(item IN LISTS items)
            _runner_pc_installed_item(${target} ${property} "${item}" item)
            if(NOT item STREQUAL "")
                list(APPEND result "${item}")
            endif()
        endforeach()
    endif()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Walks what `item` links, depth first. Leaves in the caller's scope, each list without
# repeats: pc_visited, pc_post_order (every library after the ones it needs, the order
# reversed for the linker), pc_cflags and pc_link_options.
function(_runner_pc_visit item)
    list(APPEND pc_visited "${item}")
    if(TARGET ${item})
        get_target_property(imported ${item} IMPORTED)
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            set(item ${aliased})
        endif()
        if(item STREQUAL "Threads::Threads")
            list(APPEND pc_cflags -pthread)
        elseif(imported)
            message(FATAL_ERROR "the runner links the imported target ${item}: no pkg-config file can say that")
        else()
            _runner_pc_interface(${item} INTERFACE_LINK_LIBRARIES dependencies)
            foreach(dependency IN LISTS dependencies)
                if(NOT dependency IN_LIST pc_visited)
                    _runner_pc_visit("${dependency}")
                endif()
            endforeach()
            _runner_pc_interface(${item} INTERFACE_INCLUDE_DIRECTORIES directories)
            foreach(directory IN LISTS directories)
                if(IS_ABSOLUTE "${directory}")
                    list(APPEND pc_cflags "-I${directory}")
                else()
                    list(APPEND pc_cflags "-I\${prefix}/${directory}")
                endif()
            endforeach()
            # A standard is the consumer's to choose (the documentation gives each file's
            # minimum): a -std flag here would override the one the consumer passes first.
            _runner_pc_interface(${item} INTERFACE_COMPILE_FEATURES features)
            foreach(feature IN LISTS features)
                if(NOT feature MATCHES "^cxx_std_([0-9]+)$")
                    message(FATAL_ERROR "${item} requires ${feature}: no pkg-config file can say that")
                endif()
            endforeach()
            _runner_pc_interface(${item} INTERFACE_COMPILE_DEFINITIONS definitions)
            foreach(definition IN LISTS definitions)
                list(APPEND pc_cflags "-D${definition}")
            endforeach()
            _runner_pc_interface(${item} INTERFACE_COMPILE_OPTIONS options)
            list(APPEND pc_cflags ${options})
            _runner_pc_interface(${item} INTERFACE_LINK_OPTIONS options)
            foreach(option IN LISTS options)
                # CMake's LINKER: prefix is the compiler driver's -Wl, with commas between words.
                if(option MATCHES "^LINKER:(.*)$")
                    set(option "-Wl,${CMAKE_MATCH_1}")
                elseif(option MATCHES "^SHELL:(.*)$")
                    set(option "${CMAKE_MATCH_1}")
                endif()
                list(APPEND pc_link_options "${option}")
            endforeach()
            get_target_property(type ${item} TYPE)
            if(type STREQUAL "STATIC_LIBRARY")
                list(APPEND pc_post_order "-l$<TARGET_LINKER_FILE_BASE_NAME:${item}>")
            endif()
        endif()
    elseif(item MATCHES "^-" OR IS_ABSOLUTE "${item}")
        list(APPEND pc_post_order "${item}")
    else()
        list(APPEND pc_post_order "-l${item}")  # a system library by name, as ${CMAKE_DL_LIBS}
    endif()
    list(REMOVE_DUPLICATES pc_cflags)
    list(REMOVE_DUPLICATES pc_link_options)
    set(pc_visited "${pc_visited}" PARENT_SCOPE)
    set(pc_post_order "${pc_post_order}" PARENT_SCOPE)
    set(pc_cflags "${pc_cflags}" PARENT_SCOPE)
    set(pc_link_options "${pc_link_options}" PARENT_SCOPE)
endfunction()

# What `target` hands on, as pkg-config fields: <out>_cflags and <out>_libs, each a list.
function(_runner_pc_flags target out)
    set(pc_visited "")
    set(pc_post_order "")
    set(pc_cflags "")
    set(pc_link_options "")
    _runner_pc_visit(${target})
    list(REVERSE pc_post_order)
    # The thread flag goes to the compiler and to the linker alike.
    if("-pthread" IN_LIST pc_cflags)
        list(APPEND pc_post_order -pthread)
    endif()
    set(${out}_cflags "${pc_cflags}" PARENT_SCOPE)
    set(${out}_libs ${pc_link_options} ${pc_post_order} PARENT_SCOPE)
endfunction()

# runner_pkg_config_file(<target> <description> [REQUIRES <package>]): <target>.pc, installed
# to <libdir>/pkgconfig. With REQUIRES, what the required package's file already says is left
# out.
function(runner_pkg_config_file target description)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "REQUIRES" "")
    _runner_pc_flags(${target} own)
    set(requires "")
    if(arg_REQUIRES)
        _runner_pc_flags(${arg_REQUIRES} required)
        list(REMOVE_ITEM own_cflags ${required_cflags})
        list(REMOVE_ITEM own_libs ${required_libs})
        set(requires "Requires: ${arg_REQUIRES}\n")
    endif()
    set(cflags "")
    if(own_cflags)
        list(JOIN own_cflags " " cflags)
        set(cflags "Cflags: ${cflags}\n")
    endif()
    list(JOIN own_libs " " libs)
    set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    if(IS_ABSOLUTE "${pc_dir}")
        set(prefix "${CMAKE_INSTALL_PREFIX}")
    else()
        file(RELATIVE_PATH prefix /prefix/${pc_dir} /prefix)
        string(REGEX REPLACE "/$" "" prefix "${prefix}")
        set(prefix "\${pcfiledir}/${prefix}")
    endif()
    if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
        set(libdir "${CMAKE_INSTALL_LIBDIR}")
    else()
        set(libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
    endif()
    string(CONCAT content
        "prefix=${prefix}\n"
        "libdir=${libdir}\n"
        "\n"
        "Name: ${target}\n"
        "Description: ${description}\n"
        "Version: ${PROJECT_VERSION}\n"
        "${requires}"
        "${cflags}"
        "Libs: -L\${libdir} ${libs}\n")
    set(output ${PROJECT_BINARY_DIR}/pkgconfig/$<CONFIG>/${target}.pc)
    file(GENERATE OUTPUT ${output} CONTENT "${content}")
    install(FILES ${output} DESTINATION ${pc_dir})
endfunction()
