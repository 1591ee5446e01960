#include "runner/options/environment_settings.hpp"

#include <algorithm>
#include <limits>

#include "platform/decimal.hpp"
#include "platform/propagate.hpp"

namespace runner {
namespace {

// A variable that holds a positive decimal integer no larger than `maximum`; absent when unset.
FatalOr<std::optional<std::uint64_t>> positive_integer_variable(const platform::Environment& env,
                                                                std::string_view name,
                                                                std::uint64_t maximum) {
    const auto value = env.get(name);
    if (!value) {
        return std::nullopt;
    }
    const auto number = platform::parse_decimal(*value, maximum);
    // Zero is parsed without trouble but is not a positive integer, so it needs its own test.
    if (!number || *number == 0) {
        return fatal_setting("invalid value `" + *value + "` for " + std::string(name) +
                             ": it should be a positive integer");
    }
    return *number;
}

// Thresholds are compared with test durations in nanoseconds, so a larger value could not be
// held; such a threshold is never reached anyway.
constexpr std::uint64_t MAX_THRESHOLD_MS =
    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 1'000'000);

// The limit is applied before the cast, since a value above the signed range would turn negative.
// The largest threshold is 9223372036854 ms, and 9223372036855 becomes that.
std::chrono::milliseconds as_threshold(std::uint64_t milliseconds) {
    return std::chrono::milliseconds(
        static_cast<std::int64_t>(std::min(milliseconds, MAX_THRESHOLD_MS)));
}

FatalOr<void> read_threshold(const platform::Environment& env, std::string_view name,
                             TimeThreshold& threshold) {
    const auto value = env.get(name);
    if (!value) {
        return {};
    }
    const std::size_t comma = value->find(',');
    if (comma == std::string::npos) {
        return fatal_setting("Duration variable " + std::string(name) +
                             " expected to have 2 numbers separated by comma, but got " + *value);
    }
    const auto parse_part = [&](std::string_view part) -> FatalOr<std::uint64_t> {
        const auto parsed = platform::parse_decimal(part);
        if (!parsed) {
            return fatal_setting("Duration value in variable " + std::string(name) +
                                 " is expected to be a number, but got " + std::string(part));
        }
        return *parsed;
    };
    const std::string_view text = *value;
    const FatalOr<std::uint64_t> warn = parse_part(text.substr(0, comma));
    RUNNER_RETURN_IF_ERROR(warn);
    const FatalOr<std::uint64_t> critical = parse_part(text.substr(comma + 1));
    RUNNER_RETURN_IF_ERROR(critical);
    if (*warn > *critical) {
        return fatal_setting(
            "Test execution warn time should be less or equal to the critical time");
    }
    threshold = {as_threshold(*warn), as_threshold(*critical)};
    return {};
}

}  // namespace

bool switch_variable_on(const platform::Environment& env, std::string_view name) {
    const auto value = env.get(name);
    // Only "0" switches a set variable off; a text such as "false" counts as on.
    return value && *value != "0";
}

FatalOr<std::optional<std::uint64_t>> shuffle_seed_from_environment(
    const platform::Environment& env) {
    const auto value = env.get(SHUFFLE_SEED_VARIABLE);
    if (!value) {
        return std::nullopt;
    }
    // Zero is a valid seed, which is why positive_integer_variable() is not used here.
    const auto seed = platform::parse_decimal(*value);
    if (!seed) {
        return fatal_setting("invalid value `" + *value +
                             "` for RUNNER_SHUFFLE_SEED: it should be a number");
    }
    return *seed;
}

FatalOr<TimeOptions> time_options_from_environment(const platform::Environment& env, bool enforce) {
    TimeOptions options;
    options.enforce = enforce;
    RUNNER_RETURN_IF_ERROR(read_threshold(env, TIME_UNIT_VARIABLE, options.unit));
    RUNNER_RETURN_IF_ERROR(read_threshold(env, TIME_INTEGRATION_VARIABLE, options.integration));
    RUNNER_RETURN_IF_ERROR(read_threshold(env, TIME_DOCTEST_VARIABLE, options.doctest));
    return options;
}

FatalOr<std::optional<std::size_t>> thread_count_from_environment(
    const platform::Environment& env) {
    // The maximum is that of std::size_t, so the 64-bit number still fits where std::size_t is
    // narrower.
    return positive_integer_variable(env, TEST_THREADS_VARIABLE,
                                     std::numeric_limits<std::size_t>::max());
}

FatalOr<std::optional<std::size_t>> worker_count_from_environment(
    const platform::Environment& env) {
    return positive_integer_variable(env, WORKERS_VARIABLE,
                                     std::numeric_limits<std::size_t>::max());
}

FatalOr<std::optional<std::chrono::seconds>> test_timeout_from_environment(
    const platform::Environment& env) {
    const auto read = positive_integer_variable(env, TEST_TIMEOUT_VARIABLE,
                                                std::numeric_limits<std::uint64_t>::max());
    RUNNER_RETURN_IF_ERROR(read);
    const std::optional<std::uint64_t>& seconds = *read;
    if (!seconds) {
        return std::nullopt;
    }
    // Start times are kept in nanoseconds; a longer limit is never reached anyway.
    constexpr std::uint64_t MAX_TIMEOUT_S =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 1'000'000'000);
    return std::chrono::seconds(static_cast<std::int64_t>(std::min(*seconds, MAX_TIMEOUT_S)));
}

}  // namespace runner
