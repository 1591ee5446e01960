/*
 * Reads GoogleTest's command line and environment into the runner's options in two steps. First
 * each --gtest_ argument is written to its flag variable, and the other arguments are set aside in
 * order. Then the variables, not the arguments, are read and checked, so values that a program
 * assigned itself pass through the same checks. The variables are shared by the whole process, and
 * the first value that does not fit ends the reading with an error text.
 */
#include "runner/gtest/flags.hpp"

#include <array>
#include <chrono>

#include "runner/gtest/flag_values.hpp"
#include "runner/gtest/help.hpp"

namespace runner::gtest {
namespace {

constexpr std::string_view PREFIX = "--gtest_";

// GoogleTest reads a flag given without a value as true, and a value starting with 0, f or F
// as false.
bool flag_value(const std::optional<std::string_view>& value) {
    // Only the first character counts: "false" and "0" turn a flag off, while "no" turns it on.
    return !value || value->empty() ||
           (value->front() != '0' && value->front() != 'f' && value->front() != 'F');
}

std::string base_name(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string bad_value(std::string_view flag, std::string_view value, std::string_view rule) {
    return "`--gtest_" + std::string(flag) + "=" + std::string(value) + "`: " + std::string(rule);
}

// Bounds the seed wherever it is handled: the check in FlagReading::make, the remainder in
// seed_from_clock and the wrap in next_random_seed.
constexpr std::int32_t MAX_RANDOM_SEED = 99999;
constexpr std::string_view SEED_RULE = "the seed is an integer from 0 to 99999";

// A decimal number of at most nine digits, as the integer flags take; a signed one may start
// with a sign.
std::optional<std::int32_t> flag_number(const std::optional<std::string_view>& value,
                                        bool is_signed = false) {
    if (!value) {
        return std::nullopt;
    }
    std::string_view digits = *value;
    bool negative = false;
    if (is_signed && !digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Nine digits give at most 999999999, which fits in 32 bits, so the loop below cannot overflow
    // and the result can be negated. The sign is already removed and does not count, but leading
    // zeros do: "0000000001" is refused.
    if (digits.empty() || digits.size() > 9) {
        return std::nullopt;
    }
    std::int32_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    return negative ? -number : number;
}

constexpr std::string_view REPEAT_RULE = "the count is a whole number, negative for ever";

// The entry of a flag table with that name, null when there is none.
template <typename Flags>
const typename Flags::value_type* named(const Flags& flags, std::string_view name) {
    for (const auto& flag : flags) {
        if (flag.name == name) {
            // Points into the caller's table, so it is valid only while that table lives.
            return &flag;
        }
    }
    return nullptr;
}

// Sets the flag variable of one --gtest_ argument.
std::expected<void, std::string> apply_flag(std::string_view argument) {
    // Relies on the caller having checked the prefix with is_gtest_flag.
    std::string_view name = argument.substr(PREFIX.size());
    std::optional<std::string_view> value;
    if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
        // Only the first '=' separates, so "--gtest_filter=A=B" gives the name "filter" and the
        // value "A=B". The value is cut out before the name is shortened, because both come from
        // the same view.
        value = name.substr(equals + 1);
        name = name.substr(0, equals);
    }
    struct BoolFlag {
        std::string_view name;
        // A reference, so that an entry of the const table can still assign the flag variable
        // behind it.
        bool& variable;
    };
    const std::array<BoolFlag, 9> bool_flags = {{
        {"list_tests", ::testing::FLAGS_gtest_list_tests},
        {"also_run_disabled_tests", ::testing::FLAGS_gtest_also_run_disabled_tests},
        {"shuffle", ::testing::FLAGS_gtest_shuffle},
        {"fail_fast", ::testing::FLAGS_gtest_fail_fast},
        {"brief", ::testing::FLAGS_gtest_brief},
        {"catch_exceptions", ::testing::FLAGS_gtest_catch_exceptions},
        {"break_on_failure", ::testing::FLAGS_gtest_break_on_failure},
        {"print_time", ::testing::FLAGS_gtest_print_time},
        {"recreate_environments_when_repeating",
         ::testing::FLAGS_gtest_recreate_environments_when_repeating},
    }};
    if (const BoolFlag* flag = named(bool_flags, name)) {
        flag->variable = flag_value(value);
        return {};
    }
    struct TextFlag {
        std::string_view name;
        std::string& variable;
    };
    const std::array<TextFlag, 4> text_flags = {{
        {"filter", ::testing::FLAGS_gtest_filter},
        {"color", ::testing::FLAGS_gtest_color},
        {"output", ::testing::FLAGS_gtest_output},
        {"death_test_style", ::testing::FLAGS_gtest_death_test_style},
    }};
    if (const TextFlag* flag = named(text_flags, name)) {
        // Any text is accepted here; the colour and the output are checked later, when
        // FlagReading::make runs.
        flag->variable = value.value_or("");
        return {};
    }
    struct NumberFlag {
        std::string_view name;
        std::int32_t& variable;
        std::string_view rule;
        bool is_signed;
    };
    const std::array<NumberFlag, 3> number_flags = {{
        {"random_seed", ::testing::FLAGS_gtest_random_seed, SEED_RULE, false},
        {"repeat", ::testing::FLAGS_gtest_repeat, REPEAT_RULE, true},
        {"stack_trace_depth", ::testing::FLAGS_gtest_stack_trace_depth, "the depth is a number",
         false},
    }};
    if (const NumberFlag* flag = named(number_flags, name)) {
        // A number flag needs a value: without '=' there is nothing to parse, and the argument is
        // reported with the flag's rule. Only the repeat count may carry a sign. The seed's upper
        // limit is not checked here, so 100000 is stored and refused in make.
        const std::optional<std::int32_t> number = flag_number(value, flag->is_signed);
        if (!number) {
            return std::unexpected("`" + std::string(argument) + "`: " + std::string(flag->rule));
        }
        flag->variable = *number;
        return {};
    }
    return std::unexpected("unknown GoogleTest flag `" + std::string(argument) + "`");
}

// What the flag variables ask of the run, in the runner's terms.
class FlagReading {
  public:
    FlagReading(std::vector<std::string> others, const platform::Environment& env,
                std::int32_t clock_seed)
        : env_(env), clock_seed_(clock_seed) {
        flags_.arguments = std::move(others);
        if (flags_.arguments.empty()) {
            // Keeps one entry in the list, since set_output takes the front as the program's name.
            flags_.arguments.emplace_back();
        }
    }

    // Checks the variables in a fixed order and stops at the first error. The notes are added in
    // the order filter, shard, seed. The result is moved out of the object at the end, so this can
    // be called only once.
    std::expected<GTestFlags, std::string> make() {
        flags_.filter = ::testing::FLAGS_gtest_filter;
        flags_.list_tests = ::testing::FLAGS_gtest_list_tests;
        // The environment's count is only checked here; the count used is the variable's. A
        // GTEST_REPEAT that is no number is therefore an error even when --gtest_repeat was given.
        if (const auto repeat = env_.get("GTEST_REPEAT"); repeat && !repeat_count(*repeat)) {
            return std::unexpected("`GTEST_REPEAT=" + *repeat + "`: " + std::string(REPEAT_RULE));
        }
        flags_.repeat = ::testing::FLAGS_gtest_repeat;
        const std::int32_t seed = ::testing::FLAGS_gtest_random_seed;
        if (seed < 0 || seed > MAX_RANDOM_SEED) {
            return std::unexpected(bad_value("random_seed", std::to_string(seed), SEED_RULE));
        }
        // GoogleTest's seed 0 asks for one from the clock.
        flags_.random_seed = seed != 0 ? seed : clock_seed_;
        OptionsOverlay& overlay = flags_.overlay;
        if (::testing::FLAGS_gtest_shuffle) {
            // Set only for a shuffled run; the seed itself is chosen either way and kept in
            // random_seed.
            overlay.shuffle_seed = static_cast<std::uint64_t>(flags_.random_seed);
        }
        overlay.fail_fast = ::testing::FLAGS_gtest_fail_fast;
        overlay.include_ignored = ::testing::FLAGS_gtest_also_run_disabled_tests;
        OptionsOverlay::GTestConsole& console = overlay.gtest_console.emplace();
        console.brief = ::testing::FLAGS_gtest_brief;
        console.print_time = ::testing::FLAGS_gtest_print_time;
        if (flags_.filter != "*") {
            console.notes.push_back("Note: Google Test filter = " + flags_.filter + "\n");
        }
        if (auto color = set_color(); !color) {
            return std::unexpected(std::move(color.error()));
        }
        if (auto output = set_output(); !output) {
            return std::unexpected(std::move(output.error()));
        }
        auto total = env_.get("GTEST_TOTAL_SHARDS");
        auto index = env_.get("GTEST_SHARD_INDEX");
        // Both variables are needed; one alone leaves the run unsharded.
        if (total && index) {
            const std::optional<std::int32_t> shard_total = flag_number(*total, false);
            const std::optional<std::int32_t> shard_index = flag_number(*index, false);
            // The numbers are parsed only for the note, which counts from one: index 0 of total 3
            // reads "test shard 1 of 3". A pair that does not fit gets no note, yet its texts are
            // still handed on below as they stand.
            if (shard_total && shard_index && *shard_index < *shard_total) {
                console.notes.push_back("Note: This is test shard " +
                                        std::to_string(*shard_index + 1) + " of " +
                                        std::to_string(*shard_total) + ".\n");
            }
            overlay.shard = OptionsOverlay::Shard{std::move(*total), std::move(*index)};
        }
        if (overlay.shuffle_seed) {
            console.notes.push_back("Note: Randomizing tests' orders with a seed of " +
                                    std::to_string(flags_.random_seed) + " .\n");
        }
        return std::move(flags_);
    }

  private:
    std::expected<void, std::string> set_color() {
        const std::string& given = ::testing::FLAGS_gtest_color;
        // The accepted words are compared exactly, so "YES" is an error.
        if (given == "yes" || given == "true" || given == "t" || given == "1") {
            flags_.overlay.color = true;
        } else if (given == "no" || given == "false" || given == "f" || given == "0") {
            flags_.overlay.color = false;
        } else if (given == "auto") {
            // The runner's own --color, or its default, stands.
            return {};
        } else {
            return std::unexpected(bad_value("color", given, "the colour is yes, no or auto"));
        }
        return {};
    }

    // xml or json, alone (test_detail.xml or .json), with a file, or with a directory (ending
    // in '/') that takes the program's name with the kind's extension.
    std::expected<void, std::string> set_output() {
        const std::string_view given = ::testing::FLAGS_gtest_output;
        if (given.empty()) {
            return {};
        }
        // Without a ':' the search gives npos and the whole text is the kind.
        const std::string_view kind = given.substr(0, given.find(':'));
        if (kind != "xml" && kind != "json") {
            return std::unexpected(
                bad_value("output", given, "the output is xml or json, with an optional :PATH"));
        }
        // The size check keeps substr from starting past the end, which would throw for a plain
        // "xml". Both "xml" and "xml:" end with the default name, and "xml:out/" for the program
        // "bin/suite" becomes "out/suite.xml".
        std::string path =
            given.size() > kind.size() ? std::string(given.substr(kind.size() + 1)) : std::string();
        if (path.empty()) {
            path = "test_detail." + std::string(kind);
        } else if (path.back() == '/') {
            path += base_name(flags_.arguments.front()) + "." + std::string(kind);
        }
        if (kind == "xml") {
            // Copied here first, because the next line moves the path away. The JSON path has no
            // counterpart in the overlay.
            flags_.xml_output = path;
            flags_.overlay.junit_file = std::move(path);
        } else {
            flags_.json_output = std::move(path);
        }
        return {};
    }

    const platform::Environment& env_;
    std::int32_t clock_seed_;
    GTestFlags flags_;
};

// A seed from 1 to 99999 that changes from run to run.
std::int32_t seed_from_clock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // The remainder lies between 0 and 99998, and adding one keeps 0 out, which would mean asking
    // the clock again. For example, 250000 milliseconds leave 50002 and give the seed 50003.
    return static_cast<std::int32_t>(milliseconds % MAX_RANDOM_SEED) + 1;
}

}  // namespace

std::optional<std::int32_t> repeat_count(std::string_view text) {
    return flag_number(text, true);
}

std::int32_t next_random_seed(std::int32_t seed) {
    // Wraps to 1 and not to 0, because 0 stands for a seed from the clock.
    return seed >= MAX_RANDOM_SEED ? 1 : seed + 1;
}

bool is_gtest_flag(std::string_view argument) {
    // The bare prefix names no flag, so it is left among the other arguments.
    return argument.starts_with(PREFIX) && argument.size() > PREFIX.size();
}

std::expected<std::vector<std::string>, std::string> apply_gtest_flags(
    const std::vector<std::string>& arguments) {
    std::vector<std::string> others;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // The help request stays for the entry, which answers it before any flag is read.
        if (i == 0 || !is_gtest_flag(arguments[i]) || is_help_request(arguments[i])) {
            others.push_back(arguments[i]);
        } else if (auto applied = apply_flag(arguments[i]); !applied) {
            // Flags that came before the failing one have already been written to their variables
            // and stay so.
            return std::unexpected(std::move(applied.error()));
        }
    }
    return others;
}

std::expected<GTestFlags, std::string> read_gtest_flags(const std::vector<std::string>& arguments,
                                                        const platform::Environment& env) {
    auto others = apply_gtest_flags(arguments);
    if (!others) {
        return std::unexpected(std::move(others.error()));
    }
    // The reader holds `env` by reference, which is enough as it lives only for this expression.
    return FlagReading(std::move(*others), env, seed_from_clock()).make();
}

}  // namespace runner::gtest
