# runner_discover_tests(<target> [TEST_PREFIX <prefix>] [EXTRA_ARGS <arg>...]
#                       [PROPERTIES <name> <value>...] [DISCOVERY_TIMEOUT <seconds>]
#                       [DISCOVERY_MODE POST_BUILD|PRE_TEST])
#
# Adds one CTest test per test of a runner executable, found through its JSON listing. Each
# CTest test runs `<target> --exact <name> <extra args>`. Ignored tests are added disabled,
# benchmarks carry the label `benchmark`, and DEF_SOURCE_LINE points at the test's declaration.
# A test's own modifiers become properties: labels(...) its LABELS, timeout(n) a TIMEOUT of
# n + 5 seconds, exclusive() RUN_SERIAL.
# POST_BUILD lists after every build of the target, PRE_TEST whenever ctest starts.

include_guard(GLOBAL)

# `value` as a bracket argument that no text inside it can close.
function(_runner_bracket out value)
    set(equals "")
    while(value MATCHES "]${equals}]")
        string(APPEND equals "=")
    endwhile()
    set(${out} "[${equals}[${value}]${equals}]" PARENT_SCOPE)
endfunction()

function(runner_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX;DISCOVERY_TIMEOUT;DISCOVERY_MODE"
                          "EXTRA_ARGS;PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "runner_discover_tests: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET ${target})
        message(FATAL_ERROR "runner_discover_tests: ${target} is not a target")
    endif()
    if(NOT DEFINED arg_DISCOVERY_TIMEOUT)
        set(arg_DISCOVERY_TIMEOUT 5)
    endif()
    if(NOT DEFINED arg_DISCOVERY_MODE)
        set(arg_DISCOVERY_MODE POST_BUILD)
    endif()
    if(NOT arg_DISCOVERY_MODE MATCHES "^(POST_BUILD|PRE_TEST)$")
        message(FATAL_ERROR
            "runner_discover_tests: DISCOVERY_MODE must be POST_BUILD or PRE_TEST, not ${arg_DISCOVERY_MODE}")
    endif()
    list(LENGTH arg_PROPERTIES property_count)
    math(EXPR odd "${property_count} % 2")
    if(odd)
        message(FATAL_ERROR "runner_discover_tests: PROPERTIES takes pairs of a name and a value")
    endif()

    # Arguments and properties are written out as bracket arguments now, so that a value with
    # a semicolon, a quote or a space reaches the test unchanged.
    set(extra_args "")
    foreach(argument IN LISTS arg_EXTRA_ARGS)
        _runner_bracket(quoted "${argument}")
        string(APPEND extra_args " ${quoted}")
    endforeach()
    set(properties "")
    set(labels "")
    set(index 0)
    while(index LESS property_count)
        list(GET arg_PROPERTIES ${index} name)
        math(EXPR index "${index} + 1")
        list(GET arg_PROPERTIES ${index} value)
        math(EXPR index "${index} + 1")
        # Labels are merged with the `benchmark` label, not replaced by it.
        if(name STREQUAL "LABELS")
            list(APPEND labels ${value})
        else()
            _runner_bracket(quoted "${value}")
            string(APPEND properties " ${name} ${quoted}")
        endif()
    endwhile()

    set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/RunnerDiscoverTestsScript.cmake)
    set(base ${CMAKE_CURRENT_BINARY_DIR}/${target}_runner_tests)
    set(parameters_file ${base}_parameters.cmake)
    set(tests_file ${base}.cmake)
    set(include_file ${base}_include.cmake)
    _runner_bracket(q_target "${target}")
    _runner_bracket(q_prefix "${arg_TEST_PREFIX}")
    _runner_bracket(q_extra "${extra_args}")
    _runner_bracket(q_properties "${properties}")
    _runner_bracket(q_labels "${labels}")
    _runner_bracket(q_root "${CMAKE_SOURCE_DIR}")
    _runner_bracket(q_tests_file "${tests_file}")
    file(CONFIGURE OUTPUT ${parameters_file} @ONLY CONTENT [[
set(RUNNER_TARGET @q_target@)
set(RUNNER_TEST_PREFIX @q_prefix@)
set(RUNNER_EXTRA_ARGS @q_extra@)
set(RUNNER_PROPERTIES @q_properties@)
set(RUNNER_LABELS @q_labels@)
set(RUNNER_TIMEOUT @arg_DISCOVERY_TIMEOUT@)
set(RUNNER_SOURCE_ROOT @q_root@)
set(RUNNER_TESTS_FILE @q_tests_file@)
]])

    if(arg_DISCOVERY_MODE STREQUAL "POST_BUILD")
        add_custom_command(TARGET ${target} POST_BUILD
            BYPRODUCTS ${tests_file}
            COMMAND ${CMAKE_COMMAND} -D RUNNER_EXECUTABLE=$<TARGET_FILE:${target}>
                    -D RUNNER_PARAMETERS=${parameters_file} -P ${script}
            VERBATIM)
        file(CONFIGURE OUTPUT ${include_file} @ONLY CONTENT [[
if(EXISTS @q_tests_file@)
    include(@q_tests_file@)
else()
    add_test(@target@_NOT_BUILT @target@_NOT_BUILT)
endif()
]])
    else()
        # Lists again when the executable is newer than the last listing.
        _runner_bracket(q_parameters "${parameters_file}")
        _runner_bracket(q_script "${script}")
        file(CONFIGURE OUTPUT ${include_file}.in @ONLY CONTENT [[
cmake_policy(VERSION 3.25)
set(RUNNER_EXECUTABLE [==[$<TARGET_FILE:@target@>]==])
set(RUNNER_PARAMETERS @q_parameters@)
if(NOT EXISTS "${RUNNER_EXECUTABLE}")
    add_test(@target@_NOT_BUILT @target@_NOT_BUILT)
else()
    if(NOT EXISTS @q_tests_file@
       OR "${RUNNER_EXECUTABLE}" IS_NEWER_THAN @q_tests_file@
       OR "${RUNNER_PARAMETERS}" IS_NEWER_THAN @q_tests_file@)
        include(@q_script@)
    endif()
    include(@q_tests_file@)
endif()
]])
        file(GENERATE OUTPUT ${include_file} INPUT ${include_file}.in)
    endif()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
