/*
 * Checks the settings whose bad values end reading with a FatalSetting and not with an
 * OptionsError: arguments that are not UTF-8, and the environment variables for the seed, the time
 * thresholds and the thread count. The tests fill a FakeEnvironment and call read_options or
 * thread_count_from_environment. The fatal_message overloads reduce the result to its message and
 * check the source location it carries on the way. The seed and time variables are read behind the
 * unstable gate, so tests that expect their messages pass -Z unstable-options and set
 * RUNNER_UNSTABLE.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runner/options/environment_settings.hpp"
#include "runner/options/read_options.hpp"
#include "tests/support/fake_environment.hpp"

namespace runner {
namespace {

using Args = std::vector<std::string>;

// The message of the FatalSetting that reading gives, or a failure when it gives none.
template <typename T>
std::string fatal_message(const FatalOr<T>& read) {
    if (read) {
        ADD_FAILURE() << "no FatalSetting";
        return {};
    }
    // The panic report shows where the value was found bad, not where it was reported.
    const std::string_view file = read.error().location.file_name();
    EXPECT_TRUE(file.contains("runner/options/")) << file;
    EXPECT_FALSE(file.ends_with(".hpp")) << file;
    return read.error().message;
}

// The argument list goes to read_options as it is, so its first entry has to be the program name.
std::string fatal_message(const Args& args,
                          std::vector<std::pair<std::string, std::string>> variables) {
    fakes::FakeEnvironment env;
    for (auto& [name, value] : variables) {
        env.set(name, value);
    }
    return fatal_message(read_options(args, env));
}

TEST(FatalSettings, ArgumentThatIsNotUtf8IsFatalBeforeAnyOption) {
    // This is U+FFFD in UTF-8, which stands in the message for each bad byte of these arguments.
    const std::string replacement = "\xEF\xBF\xBD";
    // The literal is split because a hex escape takes as many hex digits as follow: "\xFFb" would
    // be read as one escape that is too large for a char.
    EXPECT_EQ(fatal_message({"prog",
                             "a\xFF"
                             "b"},
                            {}),
              "argument is not valid Unicode: \"a" + replacement + "b\"");
    // Even where a scan error or the help would come first.
    EXPECT_EQ(fatal_message({"prog", "--bogus", "-h", "--", "\xC3"}, {}),
              "argument is not valid Unicode: \"" + replacement + "\"");
    EXPECT_EQ(fatal_message({"pr\xFFog", "-h"}, {}),
              "argument is not valid Unicode: \"pr" + replacement + "og\"");
    // The argument is a quote, a backslash and a bad byte. The message puts a backslash before
    // each of the first two, so the quotes around the argument stay unambiguous.
    EXPECT_EQ(fatal_message({"prog", "\"\\\xFF"}, {}),
              "argument is not valid Unicode: \"\\\"\\\\" + replacement + "\"");
}

TEST(FatalSettings, ShuffleSeedVariable) {
    const Args gate = {"prog", "-Z", "unstable-options"};
    // 18446744073709551616 is 2^64, one more than a 64-bit unsigned seed can hold. "1 " shows that
    // blanks are not trimmed, and the empty string that a variable set to nothing is not treated
    // as unset.
    for (const std::string value : {"x", "", "-1", "18446744073709551616", "1 "}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(fatal_message(gate, {{"RUNNER_UNSTABLE", ""}, {"RUNNER_SHUFFLE_SEED", value}}),
                  "invalid value `" + value + "` for RUNNER_SHUFFLE_SEED: it should be a number");
    }
}

TEST(FatalSettings, TimeVariables) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> variables;
        std::string message;
    };
    // The text is cut at the first comma and the first half is checked first. So "1,2,3" becomes
    // "1" and "2,3", and the message names "2,3", while "x,y" is reported for x. Only a pair of
    // two numbers gets as far as the comparison, where 501 is above 500 and fails.
    const Case cases[] = {
        {{{"RUNNER_TEST_TIME_UNIT", "100"}},
         "Duration variable RUNNER_TEST_TIME_UNIT expected to have 2 numbers separated by comma, "
         "but got 100"},
        {{{"RUNNER_TEST_TIME_DOCTEST", ""}},
         "Duration variable RUNNER_TEST_TIME_DOCTEST expected to have 2 numbers separated by "
         "comma, but got "},
        {{{"RUNNER_TEST_TIME_INTEGRATION", "1,2,3"}},
         "Duration value in variable RUNNER_TEST_TIME_INTEGRATION is expected to be a number, but "
         "got 2,3"},
        {{{"RUNNER_TEST_TIME_UNIT", "a,2"}},
         "Duration value in variable RUNNER_TEST_TIME_UNIT is expected to be a number, but got a"},
        {{{"RUNNER_TEST_TIME_UNIT", "x,y"}},
         "Duration value in variable RUNNER_TEST_TIME_UNIT is expected to be a number, but got x"},
        {{{"RUNNER_TEST_TIME_UNIT", ",5"}},
         "Duration value in variable RUNNER_TEST_TIME_UNIT is expected to be a number, but got "},
        {{{"RUNNER_TEST_TIME_UNIT", "5, 6"}},
         "Duration value in variable RUNNER_TEST_TIME_UNIT is expected to be a number, but got "
         " 6"},
        {{{"RUNNER_TEST_TIME_UNIT", "-5,6"}},
         "Duration value in variable RUNNER_TEST_TIME_UNIT is expected to be a number, but got "
         "-5"},
        {{{"RUNNER_TEST_TIME_INTEGRATION", "501,500"}},
         "Test execution warn time should be less or equal to the critical time"},
        // Read in the order unit, integration, documentation example.
        {{{"RUNNER_TEST_TIME_UNIT", "1,2"},
          {"RUNNER_TEST_TIME_INTEGRATION", "3"},
          {"RUNNER_TEST_TIME_DOCTEST", "x,1"}},
         "Duration variable RUNNER_TEST_TIME_INTEGRATION expected to have 2 numbers separated by "
         "comma, but got 3"},
        {{{"RUNNER_TEST_TIME_UNIT", "2,1"}, {"RUNNER_TEST_TIME_DOCTEST", "x,1"}},
         "Test execution warn time should be less or equal to the critical time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto variables = c.variables;
        // Without this variable the -Z option would be refused with an ordinary error before any
        // time variable is read.
        variables.emplace_back("RUNNER_UNSTABLE", "");
        // A later option error does not hide the fatal value, which is read first.
        EXPECT_EQ(fatal_message(
                      {"prog", "-Z", "unstable-options", "--ensure-time", "--test-threads", "0"},
                      variables),
                  c.message);
    }
}

TEST(FatalSettings, GateErrorComesBeforeTheTimeVariablesAreRead) {
    // RUNNER_UNSTABLE is not set, so --report-time is refused at the gate. Reading "bad" first
    // would leave outcome without a value and stop the test at the first assertion.
    fakes::FakeEnvironment env{{"RUNNER_TEST_TIME_UNIT", "bad"}};
    const FatalOr<OptionsOutcome> outcome = read_options({"prog", "--report-time"}, env);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    ASSERT_TRUE(std::holds_alternative<OptionsError>(*outcome));
}

TEST(FatalSettings, HugeThresholdsAreHeldWithoutOverflow) {
    // Both thresholds are 2^64 - 1 milliseconds, more than a signed 64-bit count can hold, and a
    // conversion to nanoseconds multiplies by another million. The stored value must stay above
    // 100 years and still be positive as nanoseconds, whose signed 64-bit range ends at about 292
    // years.
    fakes::FakeEnvironment env{
        {"RUNNER_UNSTABLE", ""},
        {"RUNNER_TEST_TIME_UNIT", "18446744073709551615,18446744073709551615"}};
    const auto outcome = read_options({"prog", "-Z", "unstable-options", "--report-time"}, env);
    ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
    const auto& time = *std::get<RunOptions>(*outcome).time_options;
    EXPECT_GT(time.unit.warn, std::chrono::hours(24 * 365 * 100));
    EXPECT_GT(std::chrono::nanoseconds(time.unit.critical).count(), 0);
}

TEST(ThreadCountFromEnvironment, ReadsAPositiveDecimal) {
    struct Case {
        std::optional<std::string> value;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"1", 1},
        {"+3", 3},
        {"64", 64},
        // A value that is not valid UTF-8 counts as absent.
        {"\xFF", std::nullopt},
    };
    for (const Case& c : cases) {
        fakes::FakeEnvironment env;
        // An empty optional leaves the variable unset. That differs from setting it to the empty
        // string, which the next test expects to be fatal.
        if (c.value) {
            env.set("RUNNER_TEST_THREADS", *c.value);
        }
        const FatalOr<std::optional<std::size_t>> count = thread_count_from_environment(env);
        ASSERT_TRUE(count.has_value()) << count.error().message;
        EXPECT_EQ(*count, c.expected);
    }
}

TEST(ThreadCountFromEnvironment, BadValueIsFatal) {
    // "0" is a number but not a positive one, "+" has no digits, and 18446744073709551616 is 2^64,
    // too large for a 64-bit count. The message is the same for all of them, while --test-threads
    // on the command line names the cause.
    for (const std::string value : {"abc", "0", "", "-1", "+", "18446744073709551616", " 2"}) {
        SCOPED_TRACE(value);
        fakes::FakeEnvironment env{{"RUNNER_TEST_THREADS", value}};
        EXPECT_EQ(fatal_message(thread_count_from_environment(env)),
                  "invalid value `" + value +
                      "` for RUNNER_TEST_THREADS: it should be a positive "
                      "integer");
    }
}

}  // namespace
}  // namespace runner
