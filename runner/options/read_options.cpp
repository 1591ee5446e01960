#include "runner/options/read_options.hpp"

#include <limits>
#include <span>
#include <variant>

#include "platform/decimal.hpp"
#include "platform/propagate.hpp"
#include "platform/utf8.hpp"
#include "runner/options/argument_scanner.hpp"
#include "runner/options/environment_settings.hpp"
#include "runner/options/test_protocol.hpp"

namespace runner {
namespace {

constexpr std::string_view GATE_SUFFIX =
    " is only accepted on a development build of the toolchain with -Z unstable-options";

// gate_message("shuffle", "flag") begins: The "shuffle" flag is only accepted on a development
// build.
std::string gate_message(std::string_view name, std::string_view word) {
    return "The \"" + std::string(name) + "\" " + std::string(word) + std::string(GATE_SUFFIX);
}

// The argument in double quotes, invalid sequences shown as U+FFFD.
std::string quoted_lossy(std::string_view bytes) {
    std::string quoted = "\"";
    for (const char c : platform::decode_utf8_lossy(bytes)) {
        // Quotes and backslashes are escaped so that the end of the argument stays recognizable:
        // a"b is shown as "a\"b".
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Checks the program name too, since it gets the whole vector, and reports only the first bad
// argument.
FatalOr<void> require_valid_utf8(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (!platform::is_valid_utf8(arg)) {
            return fatal_setting("argument is not valid Unicode: " + quoted_lossy(arg));
        }
    }
    return {};
}

// What ends the validation: a wrong option, or a fatal environment value read on the way.
using Failure = std::variant<OptionsError, FatalSetting>;

// One step of the validation: nothing, or what is wrong.
using Step = std::expected<void, Failure>;

// Validates a successful scan in the fixed order; the first failure is the outcome.
class Validation {
  public:
    // Keeps references only, so both arguments must outlive the object.
    Validation(const ScannedArguments& scanned, const platform::Environment& env)
        : scanned_(scanned), env_(env) {}

    std::expected<RunOptions, Failure> run() {
        using enum OptionId;
        if (scanned_.given(unstable)) {
            if (!env_.get(UNSTABLE_VARIABLE)) {
                return error(
                    "the option `Z` is only accepted on a development build of the toolchain");
            }
            if (scanned_.value(unstable) != UNSTABLE_OPTIONS) {
                return error("Unrecognized option to `Z`");
            }
            gate_open_ = true;
        }
        for (const OptionId gated : {force_run_in_process, exclude_should_panic, fail_fast,
                                     report_time, ensure_time, shuffle}) {
            if (scanned_.given(gated) && !gate_open_) {
                return error(gate_message(option_row(gated).long_name, "flag"));
            }
        }
        options_.force_run_in_process = scanned_.given(force_run_in_process);
        options_.exclude_should_panic = scanned_.given(exclude_should_panic);
        options_.fail_fast = scanned_.given(fail_fast);

        if (scanned_.given(report_time) || scanned_.given(ensure_time)) {
            const FatalOr<TimeOptions> time_options =
                time_options_from_environment(env_, scanned_.given(ensure_time));
            RUNNER_RETURN_IF_ERROR(time_options);
            options_.time_options = *time_options;
        }
        if (gate_open_) {
            options_.shuffle =
                scanned_.given(shuffle) || switch_variable_on(env_, SHUFFLE_VARIABLE);
        }
        RUNNER_RETURN_IF_ERROR(read_shuffle_seed());

        if (scanned_.given(include_ignored) && scanned_.given(ignored)) {
            return error("the options --include-ignored and --ignored are mutually exclusive");
        }
        if (scanned_.given(include_ignored)) {
            options_.ignored_policy = IgnoredPolicy::run_ignored_too;
        } else if (scanned_.given(ignored)) {
            options_.ignored_policy = IgnoredPolicy::run_only_ignored;
        }

        options_.no_capture = scanned_.given(nocapture) || scanned_.given(no_capture) ||
                              switch_variable_on(env_, NOCAPTURE_VARIABLE);

        RUNNER_RETURN_IF_ERROR(read_test_threads());
        RUNNER_RETURN_IF_ERROR(read_workers());
        RUNNER_RETURN_IF_ERROR(read_color());
        RUNNER_RETURN_IF_ERROR(read_format());

        options_.list = scanned_.given(list);
        options_.exact = scanned_.given(exact);
        options_.skip = scanned_.values(skip);
        options_.filters = scanned_.free_arguments;
        // Bazel's --test_filter arrives as one more filter.
        if (auto bazel_filter = env_.get(TEST_FILTER_VARIABLE)) {
            options_.filters.push_back(std::move(*bazel_filter));
        }
        options_.run_benchmarks = scanned_.given(bench);
        options_.run_tests = !scanned_.given(bench) || scanned_.given(test);
        options_.show_output = scanned_.given(show_output);
        if (scanned_.given(logfile)) {
            options_.logfile = scanned_.value(logfile);
        }
        return std::move(options_);
    }

  private:
    // Usable in run() and in the steps alike, because an unexpected Failure converts to either
    // result type.
    static std::unexpected<Failure> error(std::string text) {
        return std::unexpected<Failure>(OptionsError{std::move(text)});
    }

    Step read_shuffle_seed() {
        if (scanned_.given(OptionId::shuffle_seed)) {
            if (!gate_open_) {
                return error(gate_message("shuffle-seed", "option"));
            }
            const auto seed = platform::parse_decimal(scanned_.value(OptionId::shuffle_seed));
            if (!seed) {
                return error(
                    "argument for --shuffle-seed must be a number (error: " + seed.error() + ")");
            }
            options_.shuffle_seed = *seed;
        } else if (gate_open_) {
            const FatalOr<std::optional<std::uint64_t>> seed = shuffle_seed_from_environment(env_);
            RUNNER_RETURN_IF_ERROR(seed);
            options_.shuffle_seed = *seed;
        }
        return {};
    }

    // Without the option the count stays empty, and RUNNER_TEST_THREADS is not consulted here.
    Step read_test_threads() {
        if (!scanned_.given(OptionId::test_threads)) {
            return {};
        }
        // The limit is the largest size_t, so the cast below cannot lose digits.
        const auto count = platform::parse_decimal(scanned_.value(OptionId::test_threads),
                                                   std::numeric_limits<std::size_t>::max());
        if (!count) {
            return error(
                "argument for --test-threads must be a number > 0 (error: " + count.error() + ")");
        }
        if (*count == 0) {
            return error("argument for --test-threads must not be 0");
        }
        options_.test_threads = static_cast<std::size_t>(*count);
        return {};
    }

    Step read_workers() {
        if (!scanned_.given(OptionId::workers)) {
            return {};
        }
        const auto count = platform::parse_decimal(scanned_.value(OptionId::workers),
                                                   std::numeric_limits<std::size_t>::max());
        if (!count) {
            return error("argument for --workers must be a number > 0 (error: " + count.error() +
                         ")");
        }
        if (*count == 0) {
            return error("argument for --workers must not be 0");
        }
        options_.workers = static_cast<std::size_t>(*count);
        return {};
    }

    Step read_color() {
        if (!scanned_.given(OptionId::color)) {
            return {};
        }
        const std::string& value = scanned_.value(OptionId::color);
        if (value == "auto") {
            options_.color = ColorChoice::auto_detect;
        } else if (value == "always") {
            options_.color = ColorChoice::always;
        } else if (value == "never") {
            options_.color = ColorChoice::never;
        } else {
            return error("argument for --color must be auto, always, or never (was " + value + ")");
        }
        return {};
    }

    Step read_format() {
        options_.format_chosen =
            scanned_.given(OptionId::format) || scanned_.given(OptionId::quiet);
        if (!scanned_.given(OptionId::format)) {
            options_.format =
                scanned_.given(OptionId::quiet) ? OutputFormat::terse : OutputFormat::pretty;
            return {};
        }
        const std::string& value = scanned_.value(OptionId::format);
        if (value == "pretty") {
            options_.format = OutputFormat::pretty;
        } else if (value == "terse") {
            options_.format = OutputFormat::terse;
        } else if (value == "json" || value == "junit") {
            if (!gate_open_) {
                return error(gate_message(value, "format"));
            }
            options_.format = value == "json" ? OutputFormat::json : OutputFormat::junit;
        } else {
            return error("argument for --format must be pretty, terse, json or junit (was " +
                         value + ")");
        }
        return {};
    }

    const ScannedArguments& scanned_;
    const platform::Environment& env_;
    // Set only in run(), once both the variable and the value of -Z have been accepted.
    bool gate_open_ = false;
    RunOptions options_;
};

}  // namespace

FatalOr<OptionsOutcome> read_options(const std::vector<std::string>& args,
                                     const platform::Environment& env,
                                     std::span<const AddedOption> added) {
    RUNNER_RETURN_IF_ERROR(require_valid_utf8(args));
    const std::string_view program = args.empty() ? std::string_view("...") : args.front();
    const auto arguments = std::span(args).subspan(args.empty() ? 0 : 1);
    const auto scanned = scan_arguments(arguments, added);
    if (!scanned) {
        return OptionsError{scanned.error()};
    }
    // Help wins over every validation, but not over a scan error.
    if (scanned->given(OptionId::help)) {
        return HelpRequested{help_text(program)};
    }
    auto validated = Validation(*scanned, env).run();
    if (!validated) {
        if (auto* fatal = std::get_if<FatalSetting>(&validated.error())) {
            return std::unexpected(std::move(*fatal));
        }
        return std::get<OptionsError>(std::move(validated.error()));
    }
    return std::move(*validated);
}

}  // namespace runner
