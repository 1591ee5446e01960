# Lists the tests of RUNNER_EXECUTABLE through its JSON listing and writes one add_test per test
# to RUNNER_TESTS_FILE. RUNNER_PARAMETERS names the file runner_discover_tests wrote for the
# target. Run by `cmake -P` after a build, or included by ctest before the tests start.

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/RunnerDiscoverTests.cmake)
include(${RUNNER_PARAMETERS})

# The json format is gated behind the unstable options; ctest's own environment is kept.
if(DEFINED ENV{RUNNER_UNSTABLE})
    set(unstable_before "$ENV{RUNNER_UNSTABLE}")
endif()
set(ENV{RUNNER_UNSTABLE} 1)
execute_process(
    COMMAND "${RUNNER_EXECUTABLE}" -Z unstable-options --format json --list
    TIMEOUT ${RUNNER_TIMEOUT}
    RESULT_VARIABLE listing_status
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors)
if(DEFINED unstable_before)
    set(ENV{RUNNER_UNSTABLE} "${unstable_before}")
else()
    unset(ENV{RUNNER_UNSTABLE})
endif()
if(NOT listing_status EQUAL 0)
    message(FATAL_ERROR
        "Listing the tests of ${RUNNER_TARGET} failed (${listing_status}):\n"
        "  ${RUNNER_EXECUTABLE} -Z unstable-options --format json --list\n"
        "standard output:\n${listing}\nstandard error:\n${listing_errors}")
endif()

# A run that selects nothing means the name no longer exists in the executable, so the test
# fails instead of passing with an empty run. One pattern per report format.
_runner_bracket(no_test_ran
    "^(warning: `--logfile` is deprecated)?\nrunning 0 tests\n;^{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 0[ ,];^<\\?xml [^>]*\\?><testsuites><testsuite [^>]* tests=\"0\";\\[==========\\] Running 0 tests from 0 test suites\\.\n")
# A test that skipped itself at run time is skipped in CTest, its output kept as it is: the
# summary of the runner's console formats, or of GoogleTest's console in a layer program (a
# list's element holds no semicolon: "." stands for the summary's).
_runner_bracket(skipped_at_run_time
    "\ntest result: ok\\. 0 passed. 0 failed. 1 ignored. ;\\[  PASSED  \\] 0 tests\\.\n\\[  SKIPPED \\] 1 test(,|\\.)")
_runner_bracket(executable "${RUNNER_EXECUTABLE}")

set(tests "")
# Each name once: a GoogleTest program may hold two tests of one name (in unnamed namespaces of
# two files), which `--exact` selects together.
set(added_names "\n")
set(rest "${listing}")
while(NOT rest STREQUAL "")
    # Walking the text line by line keeps semicolons and brackets of a line out of list handling.
    string(FIND "${rest}" "\n" line_end)
    if(line_end EQUAL -1)
        set(line "${rest}")
        set(rest "")
    else()
        string(SUBSTRING "${rest}" 0 ${line_end} line)
        math(EXPR line_end "${line_end} + 1")
        string(SUBSTRING "${rest}" ${line_end} -1 rest)
    endif()
    string(JSON event ERROR_VARIABLE not_an_event GET "${line}" event)
    if(not_an_event OR NOT event STREQUAL "discovered")
        continue()
    endif()
    string(JSON kind GET "${line}" type)
    string(JSON name GET "${line}" name)
    string(FIND "${added_names}" "\n${name}\n" already_added)
    if(NOT already_added EQUAL -1)
        continue()
    endif()
    string(APPEND added_names "${name}\n")
    string(JSON ignored GET "${line}" ignore)
    string(JSON source_path GET "${line}" source_path)
    string(JSON start_line GET "${line}" start_line)

    if(NOT IS_ABSOLUTE "${source_path}")
        set(source_path "${RUNNER_SOURCE_ROOT}/${source_path}")
    endif()
    set(labels "${RUNNER_LABELS}")
    if(kind STREQUAL "benchmark")
        list(PREPEND labels benchmark)
    endif()
    # The members of the test's own modifiers, present only when set.
    string(JSON label_count ERROR_VARIABLE no_labels LENGTH "${line}" labels)
    if(NOT no_labels)
        math(EXPR last_label "${label_count} - 1")
        foreach(index RANGE ${last_label})
            string(JSON label GET "${line}" labels ${index})
            list(APPEND labels "${label}")
        endforeach()
    endif()
    list(REMOVE_DUPLICATES labels)
    string(JSON timeout ERROR_VARIABLE no_timeout GET "${line}" timeout)
    string(JSON exclusive ERROR_VARIABLE no_exclusive GET "${line}" exclusive)

    _runner_bracket(test_name "${RUNNER_TEST_PREFIX}${name}")
    _runner_bracket(test_filter "${name}")
    _runner_bracket(source_line "${source_path}:${start_line}")
    string(APPEND tests
        "add_test(${test_name} ${executable} --exact ${test_filter}${RUNNER_EXTRA_ARGS})\n"
        "set_tests_properties(${test_name} PROPERTIES DEF_SOURCE_LINE ${source_line}"
        " FAIL_REGULAR_EXPRESSION ${no_test_ran} SKIP_REGULAR_EXPRESSION ${skipped_at_run_time}")
    if(ignored)
        string(APPEND tests " DISABLED TRUE")
    endif()
    if(labels)
        _runner_bracket(quoted_labels "${labels}")
        string(APPEND tests " LABELS ${quoted_labels}")
    endif()
    # CTest kills a test past its TIMEOUT with SIGKILL unless told otherwise (CMake 3.27 and
    # later); on SIGTERM the runner reports the test that was running. PROPERTIES may change it.
    if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.27)
        string(APPEND tests " TIMEOUT_SIGNAL_NAME SIGTERM")
    endif()
    string(APPEND tests "${RUNNER_PROPERTIES}")
    # After the properties of every test, so that the test's own limit wins. CTest's limit
    # comes 5 seconds after the runner's, which fails the test with its report first.
    if(NOT no_timeout)
        math(EXPR ctest_timeout "${timeout} + 5")
        string(APPEND tests " TIMEOUT ${ctest_timeout}")
    endif()
    if(NOT no_exclusive AND exclusive)
        string(APPEND tests " RUN_SERIAL TRUE")
    endif()
    string(APPEND tests ")\n")
endwhile()

file(WRITE "${RUNNER_TESTS_FILE}" "${tests}")
