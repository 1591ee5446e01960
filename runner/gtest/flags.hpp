#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.hpp"
#include "runner/options_overlay.hpp"

namespace runner::gtest {

// What GoogleTest's flags and variables ask of a run, in the runner's terms.
struct GTestFlags {
    // The program's name and every argument that is not a --gtest_ flag.
    std::vector<std::string> arguments;
    // What the flags and GoogleTest's shard variables set in the runner's options.
    OptionsOverlay overlay;
    std::string filter = "*";
    bool list_tests = false;
    // The run's seed, as UnitTest::random_seed gives it and the shuffle uses: the flag's, or
    // one from the clock when it is 0.
    std::int32_t random_seed = 0;
    // Where --gtest_output asks for GoogleTest's XML or JSON document, if it does.
    std::optional<std::string> xml_output = std::nullopt;
    std::optional<std::string> json_output = std::nullopt;
    // How many times the tests run: negative for ever.
    std::int32_t repeat = 1;
};

// The count of --gtest_repeat and GTEST_REPEAT: a decimal number with an optional sign.
std::optional<std::int32_t> repeat_count(std::string_view text);

// The seed of the next repetition of a shuffled run, as GoogleTest takes it: the next number,
// 99999 followed by 1.
std::int32_t next_random_seed(std::int32_t seed);

// Sets the flag variables (flag_values.hpp) from the --gtest_ flags of `arguments` and returns
// the other arguments, the program's name first. An unknown --gtest_ flag, or a number flag
// whose value is no number, is the error's text.
std::expected<std::vector<std::string>, std::string> apply_gtest_flags(
    const std::vector<std::string>& arguments);

// Applies the --gtest_ flags of `arguments` (the program's name first), then reads the flag
// variables and GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX from `env`. A flag or a variable whose
// value does not fit is the error's text.
std::expected<GTestFlags, std::string> read_gtest_flags(const std::vector<std::string>& arguments,
                                                        const platform::Environment& env);

// Whether an argument is one of GoogleTest's flags, which InitGoogleTest takes out of argv.
bool is_gtest_flag(std::string_view argument);

}  // namespace runner::gtest
