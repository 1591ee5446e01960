/*
 * Table-driven tests of read_options, which turns an argument list and an environment into
 * options, a help request or an error text. Most tests list rows of arguments, variables and an
 * expected result, and hand them to check, which reads each row and compares the outcome. Options
 * are compared as text through describe, so a mismatch prints both states. The tests for help, the
 * program name and variable lookups inspect the outcome themselves, because a row cannot express
 * what they ask. Rows with several mistakes at once fix which one is reported, so the order of
 * scanning and validation is part of what is tested.
 */
#include "runner/options/read_options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "recording_environment.hpp"
#include "tests/support/fake_environment.hpp"
#include "tests/support/size_max_text.hpp"

namespace runner {
namespace {

using Args = std::vector<std::string>;
using Env = std::vector<std::pair<std::string, std::string>>;

// Lets `-Z unstable-options` be accepted. Rows that expect an unstable option to work need both
// this and the `-Z` argument.
const Env GATE = {{"RUNNER_UNSTABLE", ""}};

// One line of text, so that two values compare as strings. Unset options give "none", which cannot
// be mistaken for set ones, as those start with "enforce " or "report ". A unit threshold of 10
// and 20 without enforcement starts "report 10,20 ".
std::string describe(const std::optional<TimeOptions>& time) {
    if (!time) {
        return "none";
    }
    std::ostringstream out;
    const auto pair = [&](const TimeThreshold& t) {
        out << t.warn.count() << "," << t.critical.count() << " ";
    };
    out << (time->enforce ? "enforce " : "report ");
    pair(time->unit);
    pair(time->integration);
    pair(time->doctest);
    return out.str();
}

// Every field, so that a comparison also catches a field that changed unasked.
std::string describe(const RunOptions& o) {
    // A field added to RunOptions has to be printed here as well, or a row that gets it wrong
    // still passes.
    std::ostringstream out;
    // The quotes keep one text with a space apart from two texts: 'a b' against 'a' 'b'.
    const auto list = [&](const std::vector<std::string>& texts) {
        out << "[";
        for (const auto& text : texts) {
            out << "'" << text << "' ";
        }
        out << "]";
    };
    out << "list=" << o.list << " filters=";
    list(o.filters);
    out << " exact=" << o.exact << " skip=";
    list(o.skip);
    // Enumerations appear as their underlying numbers, so a failure shows a number and not a name.
    // The logfile is quoted when set, which keeps a file called none apart from no file at all.
    out << " ignored_policy=" << static_cast<int>(o.ignored_policy)
        << " exclude_should_panic=" << o.exclude_should_panic << " run_tests=" << o.run_tests
        << " run_benchmarks=" << o.run_benchmarks << " fail_fast=" << o.fail_fast
        << " force_run_in_process=" << o.force_run_in_process
        << " logfile=" << (o.logfile ? "'" + *o.logfile + "'" : "none")
        << " no_capture=" << o.no_capture
        << " test_threads=" << (o.test_threads ? std::to_string(*o.test_threads) : "none")
        << " color=" << static_cast<int>(o.color) << " format=" << static_cast<int>(o.format)
        << " show_output=" << o.show_output << " shuffle=" << o.shuffle
        << " shuffle_seed=" << (o.shuffle_seed ? std::to_string(*o.shuffle_seed) : "none")
        << " time=" << describe(o.time_options);
    return out.str();
}

// Starts from default options and applies `change`, so a row names just the fields its arguments
// alter. Since describe prints the rest too, those must still hold their defaults for the row to
// pass.
RunOptions with(const std::function<void(RunOptions&)>& change) {
    RunOptions options;
    change(options);
    return options;
}

// The exact message a row expects, as a type of its own so that the variant in Case tells an
// expected error from expected options.
struct Error {
    std::string text;
};

// `args` leaves out the program name, which read puts in front. `expected` has no alternative for
// help, so tests of help look at the outcome directly.
struct Case {
    Args args;
    Env env;
    std::variant<RunOptions, Error> expected;
};

// The outcome of reading; none of these cases has a fatal setting.
OptionsOutcome read(const Args& args, const Env& env) {
    // read_options takes its first argument as the program name. Without this one, the first
    // option of each row would be passed over.
    Args full{"prog"};
    full.insert(full.end(), args.begin(), args.end());
    const testing::RecordingEnvironment environment(env);
    FatalOr<OptionsOutcome> outcome = read_options(full, environment);
    // The failure is recorded here without ending the test, and the empty error only gives the
    // caller something to look at. Whatever the caller makes of it, the test has already failed.
    if (!outcome) {
        ADD_FAILURE() << "fatal: " << outcome.error().message;
        return OptionsError{};
    }
    return std::move(*outcome);
}

// Brackets show where each argument begins and ends: "4 " prints as [4 ], and -Z followed by x as
// [-Z][x].
std::string joined(const Args& args) {
    std::string text;
    for (const auto& arg : args) {
        text += "[" + arg + "]";
    }
    return text;
}

// Has to return void, because the ASSERT_NE below leaves the function with a plain return.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // Failures inside this iteration name the row by its arguments. The environment is not
        // shown, so rows that differ only in their variables carry the same trace.
        SCOPED_TRACE(joined(c.args));
        const OptionsOutcome outcome = read(c.args, c.env);
        if (const auto* expected = std::get_if<RunOptions>(&c.expected)) {
            if (const auto* error = std::get_if<OptionsError>(&outcome)) {
                ADD_FAILURE() << "unexpected error: " << error->text;
            } else if (const auto* options = std::get_if<RunOptions>(&outcome)) {
                EXPECT_EQ(describe(*options), describe(*expected));
            } else {
                ADD_FAILURE() << "unexpected help";
            }
        } else {
            const auto* error = std::get_if<OptionsError>(&outcome);
            // A null pointer means that options or help came back. The assertion guards the
            // dereference on the next line, and its failure ends the whole table, whereas a
            // mismatch in a row that expects options lets the later rows run.
            ASSERT_NE(error, nullptr) << "expected an error";
            EXPECT_EQ(error->text, std::get<Error>(c.expected).text);
        }
    }
}

// The whole list is scanned before anything else is judged: an unknown option is reported even
// after --help and even after a repeated --list. In a cluster such as -qx only the unknown letter
// is named, and for --x=1 only the part before the equals sign. A two-byte UTF-8 character is
// reported whole, not by its first byte.
TEST(ReadOptions, ScanErrors) {
    // Short names also work after two dashes, so --q=1 is a known flag that refuses a value, while
    // --z is unknown. Case matters: --Quiet and -Q are not --quiet and -q. A flag refuses the
    // equals sign even with nothing after it.
    check({
        {{"--bogus"}, {}, Error{"Unrecognized option: 'bogus'"}},
        {{"--help", "--bogus"}, {}, Error{"Unrecognized option: 'bogus'"}},
        {{"-qx"}, {}, Error{"Unrecognized option: 'x'"}},
        {{"-\xC3\xA9"}, {}, Error{"Unrecognized option: '\xC3\xA9'"}},
        {{"--x=1"}, {}, Error{"Unrecognized option: 'x'"}},
        {{"--=1"}, {}, Error{"Unrecognized option: ''"}},
        {{"--Quiet"}, {}, Error{"Unrecognized option: 'Quiet'"}},
        {{"-Q"}, {}, Error{"Unrecognized option: 'Q'"}},
        {{"--z"}, {}, Error{"Unrecognized option: 'z'"}},
        {{"--list", "--list", "--bogus"}, {}, Error{"Unrecognized option: 'bogus'"}},
        {{"--test-threads"}, {}, Error{"Argument to option 'test-threads' missing"}},
        {{"-Z"}, {}, Error{"Argument to option 'Z' missing"}},
        {{"-qZ"}, {}, Error{"Argument to option 'Z' missing"}},
        {{"--Z"}, {}, Error{"Argument to option 'Z' missing"}},
        {{"--skip"}, {}, Error{"Argument to option 'skip' missing"}},
        {{"--list=1"}, {}, Error{"Option 'list' does not take an argument"}},
        {{"--list="}, {}, Error{"Option 'list' does not take an argument"}},
        {{"--q=1"}, {}, Error{"Option 'q' does not take an argument"}},
        {{"--help=yes"}, {}, Error{"Option 'help' does not take an argument"}},
    });
}

// Mixed spellings count as one option: --q with -q is 'quiet' twice. The error does not follow the
// order of the arguments: with --quiet doubled before --list, it is 'list' that is reported.
// Repeating the same value is still a duplicate. --skip is exempt and collects its values, as
// RemainingOptionsAndFilters shows.
TEST(ReadOptions, DuplicatesAreFoundInTableOrderByLongName) {
    check({
        {{"--list", "--list"}, {}, Error{"Option 'list' given more than once"}},
        {{"-q", "-q"}, {}, Error{"Option 'quiet' given more than once"}},
        {{"-q", "--quiet"}, {}, Error{"Option 'quiet' given more than once"}},
        {{"-qq"}, {}, Error{"Option 'quiet' given more than once"}},
        {{"--q", "-q"}, {}, Error{"Option 'quiet' given more than once"}},
        {{"-h", "-h"}, {}, Error{"Option 'help' given more than once"}},
        {{"-Z", "a", "-Z", "b"}, {}, Error{"Option 'Z' given more than once"}},
        {{"--color", "auto", "--color=never"}, {}, Error{"Option 'color' given more than once"}},
        {{"--quiet", "--quiet", "--list", "--list"},
         {},
         Error{"Option 'list' given more than once"}},
        {{"--shuffle-seed", "1", "--shuffle-seed", "1", "--ignored", "--ignored"},
         {},
         Error{"Option 'ignored' given more than once"}},
    });
}

TEST(ReadOptions, HelpWinsOverValidationButNotOverScanErrors) {
    // Several of these rows would be errors without the help flag: json without the gate, zero
    // threads, --fail-fast without the gate, and the two ignored options together.
    for (const Args& args :
         {Args{"-h"}, Args{"--help"}, Args{"--h"}, Args{"-qh"}, Args{"-h", "--format", "json"},
          Args{"-h", "-Z", "x"}, Args{"--test-threads", "0", "-h"}, Args{"--fail-fast", "--help"},
          Args{"--include-ignored", "--ignored", "-h"}}) {
        SCOPED_TRACE(joined(args));
        // The malformed variable goes with every row, and help has to come out regardless.
        const OptionsOutcome outcome = read(args, {{"RUNNER_TEST_TIME_UNIT", "bad"}});
        const auto* requested = std::get_if<HelpRequested>(&outcome);
        ASSERT_NE(requested, nullptr);
        EXPECT_EQ(requested->text, help_text("prog"));
    }
    // Repeating the help flag itself is an error, so duplicates are looked for before help is
    // granted.
    const OptionsOutcome error = read({"-h", "-h"}, {});
    EXPECT_TRUE(std::holds_alternative<OptionsError>(error));
}

// Calls read_options directly, because read would put its own program name in front.
TEST(ReadOptions, ProgramNameIsTheFirstArgument) {
    const fakes::FakeEnvironment env;
    const FatalOr<OptionsOutcome> named = read_options({"./my prog", "-h"}, env);
    ASSERT_TRUE(named.has_value());
    // The name is printed as given, with its space and without quotes.
    EXPECT_TRUE(std::get<HelpRequested>(*named).text.starts_with("Usage: ./my prog [OPTIONS]"));
    // Without any argument there is nothing to scan.
    const FatalOr<OptionsOutcome> none = read_options({}, env);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(std::holds_alternative<RunOptions>(*none));
    // The program name is never an option.
    const FatalOr<OptionsOutcome> first = read_options({"--list"}, env);
    ASSERT_TRUE(first.has_value());
    // The only argument looks like an option, yet the flag stays unset.
    EXPECT_FALSE(std::get<RunOptions>(*first).list);
}

// Common ending of the messages for options that need the gate. Each row puts the quoted name and
// the word flag, option or format in front.
const std::string GATE_TAIL =
    " is only accepted on a development build of the toolchain with -Z unstable-options";

// The gate has two steps. RUNNER_UNSTABLE has to be set for -Z to be accepted at all, and -Z has
// to carry exactly `unstable-options` before the unstable options are allowed.
TEST(ReadOptions, UnstableGate) {
    // Expected for a right and a wrong value alike: without the variable, the value of -Z makes no
    // difference.
    const std::string z_message =
        "the option `Z` is only accepted on a development build of the toolchain";
    // When several options lack the gate, a fixed order picks the one reported: --shuffle before
    // --fail-fast still names fail-fast. The clash between --ignored and --include-ignored gives
    // way to these gate errors.
    check({
        {{"-Z", "unstable-options"}, {}, Error{z_message}},
        {{"-Z", "whatever"}, {}, Error{z_message}},
        {{"-Z", "unstable-options", "--format", "json"}, {}, Error{z_message}},
        {{"-Z", "x", "--fail-fast"}, {}, Error{z_message}},
        {{"-Z", "stable-options"}, GATE, Error{"Unrecognized option to `Z`"}},
        {{"-Z", "unstable-options "}, GATE, Error{"Unrecognized option to `Z`"}},
        {{"-Zunstable-options"}, GATE, RunOptions{}},
        {{"--Z=unstable-options"}, {{"RUNNER_UNSTABLE", "1"}}, RunOptions{}},
        {{"--force-run-in-process"}, {}, Error{"The \"force-run-in-process\" flag" + GATE_TAIL}},
        {{"--exclude-should-panic"}, {}, Error{"The \"exclude-should-panic\" flag" + GATE_TAIL}},
        {{"--fail-fast"}, {}, Error{"The \"fail-fast\" flag" + GATE_TAIL}},
        {{"--report-time"}, {}, Error{"The \"report-time\" flag" + GATE_TAIL}},
        {{"--ensure-time"}, {}, Error{"The \"ensure-time\" flag" + GATE_TAIL}},
        {{"--shuffle"}, {}, Error{"The \"shuffle\" flag" + GATE_TAIL}},
        {{"--shuffle-seed", "1"}, {}, Error{"The \"shuffle-seed\" option" + GATE_TAIL}},
        {{"--format", "json"}, {}, Error{"The \"json\" format" + GATE_TAIL}},
        {{"--format=junit"}, {}, Error{"The \"junit\" format" + GATE_TAIL}},
        // The bootstrap variable alone opens nothing.
        {{"--fail-fast"}, GATE, Error{"The \"fail-fast\" flag" + GATE_TAIL}},
        // Validation order, not argument order.
        {{"--shuffle", "--fail-fast"}, {}, Error{"The \"fail-fast\" flag" + GATE_TAIL}},
        {{"--ensure-time", "--report-time"}, {}, Error{"The \"report-time\" flag" + GATE_TAIL}},
        {{"--shuffle-seed", "1", "--shuffle"}, {}, Error{"The \"shuffle\" flag" + GATE_TAIL}},
        {{"--include-ignored", "--ignored", "--exclude-should-panic"},
         {},
         Error{"The \"exclude-should-panic\" flag" + GATE_TAIL}},
        {{"--ignored", "--include-ignored", "--shuffle-seed", "1"},
         {},
         Error{"The \"shuffle-seed\" option" + GATE_TAIL}},
        {{"-Z", "unstable-options", "--force-run-in-process", "--exclude-should-panic",
          "--fail-fast"},
         GATE,
         with([](RunOptions& o) {
             // With the gate open, each of the three flags sets its own field and nothing else.
             o.force_run_in_process = true;
             o.exclude_should_panic = true;
             o.fail_fast = true;
         })},
    });
}

TEST(ReadOptions, ShuffleAndSeed) {
    const Env gate_with = {{"RUNNER_UNSTABLE", ""}, {"RUNNER_SHUFFLE", "1"}};
    // A seed alone leaves `shuffle` at its default, so only the seed differs from default options.
    const auto seeded = [](std::uint64_t seed) {
        return with([=](RunOptions& o) { o.shuffle_seed = seed; });
    };
    const auto shuffled = with([](RunOptions& o) { o.shuffle = true; });
    const Args z = {"-Z", "unstable-options"};
    // Copies `z` on each call, so the arguments of one row do not pile up in the next.
    const auto plus = [&](Args more) {
        Args args = z;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // An argument beats its variable: with --shuffle-seed 3 the malformed RUNNER_SHUFFLE_SEED does
    // no harm. Without -Z neither variable has an effect. 18446744073709551615 is the largest
    // 64-bit value and is accepted, while one more is too large. A leading plus is allowed, but a
    // minus is an invalid digit.
    check({
        {plus({"--shuffle"}), GATE, shuffled},
        {z, gate_with, shuffled},
        {z, {{"RUNNER_UNSTABLE", ""}, {"RUNNER_SHUFFLE", ""}}, shuffled},
        {z, {{"RUNNER_UNSTABLE", ""}, {"RUNNER_SHUFFLE", "0"}}, RunOptions{}},
        {{}, {{"RUNNER_SHUFFLE", "1"}}, RunOptions{}},
        {plus({"--shuffle-seed", "42"}), GATE, seeded(42)},
        {plus({"--shuffle-seed=+0"}), GATE, seeded(0)},
        {plus({"--shuffle-seed", "18446744073709551615"}), GATE, seeded(UINT64_MAX)},
        {z, {{"RUNNER_UNSTABLE", ""}, {"RUNNER_SHUFFLE_SEED", "7"}}, seeded(7)},
        {plus({"--shuffle-seed", "3"}),
         {{"RUNNER_UNSTABLE", ""}, {"RUNNER_SHUFFLE_SEED", "bad"}},
         seeded(3)},
        {{}, {{"RUNNER_SHUFFLE_SEED", "bad"}}, RunOptions{}},
        {plus({"--shuffle-seed", "x"}), GATE,
         Error{"argument for --shuffle-seed must be a number (error: invalid digit found in "
               "string)"}},
        {plus({"--shuffle-seed="}), GATE,
         Error{"argument for --shuffle-seed must be a number (error: cannot parse integer from "
               "empty string)"}},
        {plus({"--shuffle-seed", "-1"}), GATE,
         Error{"argument for --shuffle-seed must be a number (error: invalid digit found in "
               "string)"}},
        {plus({"--shuffle-seed", "18446744073709551616"}), GATE,
         Error{"argument for --shuffle-seed must be a number (error: number too large to fit in "
               "target type)"}},
        // The seed error comes before the later validations.
        {plus({"--shuffle-seed", "x", "--ignored", "--include-ignored", "--test-threads", "0"}),
         GATE,
         Error{"argument for --shuffle-seed must be a number (error: invalid digit found in "
               "string)"}},
    });
}

TEST(ReadOptions, TimeOptions) {
    // Sets `enforce` alone and leaves the three thresholds at the defaults of TimeOptions.
    const auto timed = [](bool enforce) {
        return with([=](RunOptions& o) { o.time_options = TimeOptions{.enforce = enforce}; });
    };
    const Args z = {"-Z", "unstable-options"};
    using std::chrono::milliseconds;
    // When both time flags are given, --ensure-time decides and the limits are enforced.
    check({
        {{"-Z", "unstable-options", "--report-time"}, GATE, timed(false)},
        {{"-Z", "unstable-options", "--ensure-time"}, GATE, timed(true)},
        {{"-Z", "unstable-options", "--report-time", "--ensure-time"}, GATE, timed(true)},
        {{"-Z", "unstable-options", "--report-time"},
         {{"RUNNER_UNSTABLE", ""},
          {"RUNNER_TEST_TIME_UNIT", "10,20"},
          {"RUNNER_TEST_TIME_INTEGRATION", "+0,0"},
          {"RUNNER_TEST_TIME_DOCTEST", "7,7000"}},
         with([](RunOptions& o) {
             // Each variable holds the warning and the critical limit in milliseconds, in that
             // order: "7,7000" warns at 7 and is critical at 7000. A leading plus and two equal
             // limits are accepted.
             o.time_options = TimeOptions{.enforce = false,
                                          .unit = {milliseconds(10), milliseconds(20)},
                                          .integration = {milliseconds(0), milliseconds(0)},
                                          .doctest = {milliseconds(7), milliseconds(7000)}};
         })},
        // Variables are not read without the time options.
        {z, {{"RUNNER_UNSTABLE", ""}, {"RUNNER_TEST_TIME_UNIT", "bad"}}, RunOptions{}},
    });
}

TEST(ReadOptions, IgnoredPolicy) {
    const std::string exclusive =
        "the options --include-ignored and --ignored are mutually exclusive";
    // The clash is reported in either order of the two options, with the gate open or closed, and
    // ahead of a bad thread count or color.
    check({
        {{"--include-ignored"}, {}, with([](RunOptions& o) {
             o.ignored_policy = IgnoredPolicy::run_ignored_too;
         })},
        {{"--ignored"}, {}, with([](RunOptions& o) {
             o.ignored_policy = IgnoredPolicy::run_only_ignored;
         })},
        {{"--include-ignored", "--ignored"}, {}, Error{exclusive}},
        {{"--ignored", "--include-ignored", "-Z", "unstable-options"}, GATE, Error{exclusive}},
        {{"--ignored", "--include-ignored", "--test-threads", "0", "--color", "x"},
         {},
         Error{exclusive}},
    });
}

TEST(ReadOptions, NoCapture) {
    const auto off = with([](RunOptions& o) { o.no_capture = true; });
    // The two spellings are separate options, so giving both is no duplicate. The flag wins over a
    // variable of "0". That value keeps capturing on, but "00" does not, as the text is compared
    // and not its number. A value that is not valid UTF-8 leaves the default.
    check({
        {{"--no-capture"}, {}, off},
        {{"--nocapture"}, {}, off},
        {{"--nocapture", "--no-capture"}, {}, off},
        {{"--no-capture"}, {{"RUNNER_NOCAPTURE", "0"}}, off},
        {{}, {{"RUNNER_NOCAPTURE", "0"}}, RunOptions{}},
        {{}, {{"RUNNER_NOCAPTURE", ""}}, off},
        {{}, {{"RUNNER_NOCAPTURE", "1"}}, off},
        {{}, {{"RUNNER_NOCAPTURE", "00"}}, off},
        {{}, {{"RUNNER_NOCAPTURE", "\xFF"}}, RunOptions{}},
    });
}

TEST(ReadOptions, TestThreads) {
    const std::string prefix = "argument for --test-threads must be a number > 0 (error: ";
    const auto threads = [](std::size_t n) {
        return with([=](RunOptions& o) { o.test_threads = n; });
    };
    // "0" and "+0" parse as numbers and so get a message of their own. The option takes the next
    // argument whatever it looks like, so --list after it is a bad number and not a missing value.
    // The largest accepted value comes from a helper, as the width of size_t depends on the
    // platform. Threads are judged before color and format.
    check({
        {{"--test-threads", "1"}, {}, threads(1)},
        {{"--test-threads", "+4"}, {}, threads(4)},
        {{"--test-threads=16"}, {}, threads(16)},
        {{"--test-threads", fakes::size_max_text()}, {}, threads(SIZE_MAX)},
        {{"--test-threads", "0"}, {}, Error{"argument for --test-threads must not be 0"}},
        {{"--test-threads", "+0"}, {}, Error{"argument for --test-threads must not be 0"}},
        {{"--test-threads="}, {}, Error{prefix + "cannot parse integer from empty string)"}},
        {{"--test-threads", "-1"}, {}, Error{prefix + "invalid digit found in string)"}},
        {{"--test-threads", "--list"}, {}, Error{prefix + "invalid digit found in string)"}},
        {{"--test-threads", "4 "}, {}, Error{prefix + "invalid digit found in string)"}},
        {{"--test-threads", fakes::past_size_max_text()},
         {},
         Error{prefix + "number too large to fit in target type)"}},
        {{"--test-threads", "0", "--color", "x", "--format", "x"},
         {},
         Error{"argument for --test-threads must not be 0"}},
    });
}

TEST(ReadOptions, ColorAndFormat) {
    const auto color = [](ColorChoice c) { return with([=](RunOptions& o) { o.color = c; }); };
    const auto format = [](OutputFormat f) { return with([=](RunOptions& o) { o.format = f; }); };
    // Left open after "was", so that each row appends the rejected value and the closing
    // parenthesis.
    const std::string bad_format =
        "argument for --format must be pretty, terse, json or junit (was ";
    // An explicit --format wins over -q, whichever comes first. Color is judged before format, and
    // both compare names by exact case. Opening the gate admits json and junit, but an unknown
    // format stays an error.
    check({
        {{"--color", "auto"}, {}, color(ColorChoice::auto_detect)},
        {{"--color", "always"}, {}, color(ColorChoice::always)},
        {{"--color=never"}, {}, color(ColorChoice::never)},
        {{"--color=sometimes"},
         {},
         Error{"argument for --color must be auto, always, or never (was sometimes)"}},
        {{"--color", "Always"},
         {},
         Error{"argument for --color must be auto, always, or never (was Always)"}},
        {{"--color="}, {}, Error{"argument for --color must be auto, always, or never (was )"}},
        {{"--color", "x", "--format", "y"},
         {},
         Error{"argument for --color must be auto, always, or never (was x)"}},
        {{"-q"}, {}, format(OutputFormat::terse)},
        {{"--q"}, {}, format(OutputFormat::terse)},
        {{"--quiet"}, {}, format(OutputFormat::terse)},
        {{"-q", "--format", "pretty"}, {}, format(OutputFormat::pretty)},
        {{"--format", "terse"}, {}, format(OutputFormat::terse)},
        {{"--format", "pretty"}, {}, format(OutputFormat::pretty)},
        {{"-Z", "unstable-options", "--format", "json", "-q"}, GATE, format(OutputFormat::json)},
        {{"-Zunstable-options", "--format=junit"}, GATE, format(OutputFormat::junit)},
        {{"--format", "xml"}, {}, Error{bad_format + "xml)"}},
        {{"--format", "JSON"}, {}, Error{bad_format + "JSON)"}},
        {{"-Z", "unstable-options", "--format", "tap"}, GATE, Error{bad_format + "tap)"}},
        {{"--format="}, {}, Error{bad_format + ")"}},
    });
}

TEST(ReadOptions, RemainingOptionsAndFilters) {
    check({
        {{}, {}, RunOptions{}},
        {{"repository"}, {}, with([](RunOptions& o) { o.filters = {"repository"}; })},
        {{"b", "a", "b"}, {}, with([](RunOptions& o) {
             // Filters keep their order and their repeats.
             o.filters = {"b", "a", "b"};
         })},
        {{"--", "--list", "-q"}, {}, with([](RunOptions& o) {
             // After a bare `--`, arguments that look like options are filters too.
             o.filters = {"--list", "-q"};
         })},
        {{"-"}, {}, with([](RunOptions& o) { o.filters = {"-"}; })},
        {{"--list", "--exact", "x", "--skip", "a", "--skip=b", "--show-output", "--logfile",
          "out.log"},
         {},
         with([](RunOptions& o) {
             // Both ways of writing a value work for --skip, and its values add up in the order
             // given.
             o.list = true;
             o.exact = true;
             o.filters = {"x"};
             o.skip = {"a", "b"};
             o.show_output = true;
             o.logfile = "out.log";
         })},
        {{"--bench"}, {}, with([](RunOptions& o) {
             // --bench alone swaps tests for benchmarks. Adding --test leaves `run_tests` at its
             // default, so both run.
             o.run_tests = false;
             o.run_benchmarks = true;
         })},
        {{"--bench", "--test"}, {}, with([](RunOptions& o) { o.run_benchmarks = true; })},
        {{"--test"}, {}, RunOptions{}},
    });
}

// A variable is looked up only if its answer could still count. An argument that settles the
// matter saves the lookup, so --shuffle, --shuffle-seed and --no-capture leave just the gate and
// Bazel's filter. A reading that ends in help, or in an error such as --shuffle without -Z, looks
// up nothing, not even RUNNER_UNSTABLE.
TEST(ReadOptions, EachVariableIsReadOnlyWhenItMatters) {
    // Hides the Case above: these rows expect lookups in place of an outcome.
    struct Case {
        Args args;
        Env env;
        // Compared as a whole list, so the order and any repeated lookup count as well.
        std::vector<std::string> lookups;
    };
    // Bazel's test filter is one more filter, looked up by every reading that gets that far.
    const Case cases[] = {
        {{}, {}, {"RUNNER_NOCAPTURE", "TESTBRIDGE_TEST_ONLY"}},
        {{"--list"},
         {{"RUNNER_TEST_THREADS", "abc"}},
         {"RUNNER_NOCAPTURE", "TESTBRIDGE_TEST_ONLY"}},
        {{"--nocapture"}, {}, {"TESTBRIDGE_TEST_ONLY"}},
        {{"-h"}, {}, {}},
        {{"--bogus"}, {}, {}},
        {{"--shuffle"}, {}, {}},
        {{"-Z", "unstable-options"},
         GATE,
         {"RUNNER_UNSTABLE", "RUNNER_SHUFFLE", "RUNNER_SHUFFLE_SEED", "RUNNER_NOCAPTURE",
          "TESTBRIDGE_TEST_ONLY"}},
        {{"-Z", "unstable-options", "--shuffle", "--shuffle-seed", "1", "--no-capture"},
         GATE,
         {"RUNNER_UNSTABLE", "TESTBRIDGE_TEST_ONLY"}},
        {{"-Z", "unstable-options", "--report-time", "--shuffle", "--shuffle-seed", "1",
          "--no-capture"},
         GATE,
         {"RUNNER_UNSTABLE", "RUNNER_TEST_TIME_UNIT", "RUNNER_TEST_TIME_INTEGRATION",
          "RUNNER_TEST_TIME_DOCTEST", "TESTBRIDGE_TEST_ONLY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        Args full{"prog"};
        full.insert(full.end(), c.args.begin(), c.args.end());
        // A new environment for each row, so that lookups of one row do not show up in the next.
        const testing::RecordingEnvironment env(c.env);
        // The outcome is dropped on purpose, as rows that end in an error or in help are judged by
        // their lookups too.
        read_options(full, env);
        EXPECT_EQ(env.lookups(), c.lookups);
    }
}

}  // namespace
}  // namespace runner
