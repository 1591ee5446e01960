/*
 * Defines GoogleMock's flags and reads them from the command line. parse_gmock_flags offers each
 * argument to take_flag, which uses flag_value to recognise it and stores its value, and closes
 * the gaps that the recognised ones leave in argv.
 */
#include "runner/gmock/flags.hpp"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "runner/gtest/entry.hpp"

namespace testing {

std::string FLAGS_gmock_verbose = "warning";
bool FLAGS_gmock_catch_leaked_mocks = true;
std::int32_t FLAGS_gmock_default_mock_behavior = 1;

namespace internal {
namespace {

// The value of `--gmock_{name}` or `--gmock_{name}=value` in `argument`, or null.
const char* flag_value(std::string_view argument, std::string_view name) {
    constexpr std::string_view prefix = "--gmock_";
    if (argument.substr(0, prefix.size()) != prefix) {
        return nullptr;
    }
    argument.remove_prefix(prefix.size());
    if (argument.substr(0, name.size()) != name) {
        return nullptr;
    }
    argument.remove_prefix(name.size());
    if (argument.empty()) {
        return "";
    }
    // Only "=" may follow the name, so a longer name with the same beginning is no match. The
    // returned pointer ends at a null because the view came from a C string.
    return argument[0] == '=' ? argument.data() + 1 : nullptr;
}

bool read_bool(const char* value) {
    return !(std::strcmp(value, "0") == 0 || std::strcmp(value, "f") == 0 ||
             std::strcmp(value, "F") == 0 || std::strcmp(value, "false") == 0 ||
             std::strcmp(value, "FALSE") == 0);
}

bool take_flag(const char* argument) {
    if (const char* value = flag_value(argument, "verbose")) {
        if (*value != '\0') {
            FLAGS_gmock_verbose = value;
        }
        return true;
    }
    if (const char* value = flag_value(argument, "catch_leaked_mocks")) {
        FLAGS_gmock_catch_leaked_mocks = *value == '\0' || read_bool(value);
        return true;
    }
    if (const char* value = flag_value(argument, "default_mock_behavior")) {
        char* end = nullptr;
        const long behaviour = std::strtol(value, &end, 10);
        // Takes whole numbers only: "2" is stored, while "2x" or no value leaves the flag as it
        // was. The argument is consumed either way.
        if (*value != '\0' && *end == '\0') {
            FLAGS_gmock_default_mock_behavior = static_cast<std::int32_t>(behaviour);
        }
        return true;
    }
    return false;
}

}  // namespace

void parse_gmock_flags(int* argc, char** argv) {
    // Starts at 1 to keep the program name. kept never passes i, so arguments move down in place
    // and in order.
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (!take_flag(argv[i])) {
            argv[kept++] = argv[i];
        }
    }
    if (kept < *argc) {
        argv[kept] = nullptr;
    }
    *argc = kept;
}

}  // namespace internal

void InitGoogleMock(int* argc, char** argv) {
    internal::parse_gmock_flags(argc, argv);
    InitGoogleTest(argc, argv);
}

void InitGoogleMock() {
    InitGoogleTest();
}

}  // namespace testing
