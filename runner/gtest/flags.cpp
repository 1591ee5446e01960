#include "runner/gtest/flags.hpp"

#include <algorithm>
#include <array>

namespace runner::gtest {
namespace {

constexpr std::string_view PREFIX = "--gtest_";

// Flags that scripts and IDEs pass and that change nothing here.
constexpr std::array<std::string_view, 5> IGNORED = {
    "catch_exceptions", "break_on_failure", "print_time", "death_test_style", "stack_trace_depth"};

// GoogleTest reads a flag given without a value as true, and a value starting with 0, f or F
// as false.
bool flag_value(const std::optional<std::string_view>& value) {
    return !value || value->empty() ||
           (value->front() != '0' && value->front() != 'f' && value->front() != 'F');
}

std::string base_name(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

class FlagReader {
  public:
    FlagReader(const std::vector<std::string>& arguments, const platform::Environment& env)
        : arguments_(arguments), env_(env) {}

    std::expected<GTestFlags, std::string> read() {
        if (const auto filter = env_.get("GTEST_FILTER")) {
            flags_.filter = *filter;
        }
        for (std::size_t i = 0; i < arguments_.size(); ++i) {
            const std::string& argument = arguments_[i];
            if (i == 0 || !is_gtest_flag(argument)) {
                flags_.runner_arguments.push_back(argument);
                continue;
            }
            if (auto read = read_flag(argument); !read) {
                return std::unexpected(std::move(read.error()));
            }
        }
        finish();
        return std::move(flags_);
    }

  private:
    std::expected<void, std::string> read_flag(std::string_view argument) {
        std::string_view name = argument.substr(PREFIX.size());
        std::optional<std::string_view> value;
        if (const std::size_t equals = name.find('='); equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (name == "filter") {
            flags_.filter = value.value_or("");
        } else if (name == "list_tests") {
            flags_.list_tests = flag_value(value);
        } else if (name == "also_run_disabled_tests") {
            also_run_disabled_ = flag_value(value);
        } else if (name == "shuffle") {
            shuffle_ = flag_value(value);
        } else if (name == "fail_fast") {
            fail_fast_ = flag_value(value);
        } else if (name == "brief") {
            brief_ = flag_value(value);
        } else if (name == "random_seed") {
            return read_seed(argument, value);
        } else if (name == "repeat") {
            if (value != "1") {
                return std::unexpected("`" + std::string(argument) +
                                       "`: only one repetition is supported");
            }
        } else if (name == "color") {
            return read_color(argument, value);
        } else if (name == "output") {
            return read_output(argument, value);
        } else if (std::find(IGNORED.begin(), IGNORED.end(), name) == IGNORED.end()) {
            return std::unexpected("unknown GoogleTest flag `" + std::string(argument) + "`");
        }
        return {};
    }

    std::expected<void, std::string> read_seed(std::string_view argument,
                                               const std::optional<std::string_view>& value) {
        std::uint64_t seed = 0;
        if (!value || value->empty() || value->size() > 5) {
            return std::unexpected("`" + std::string(argument) +
                                   "`: the seed is an integer from 0 to 99999");
        }
        for (const char c : *value) {
            if (c < '0' || c > '9') {
                return std::unexpected("`" + std::string(argument) +
                                       "`: the seed is an integer from 0 to 99999");
            }
            seed = seed * 10 + static_cast<std::uint64_t>(c - '0');
        }
        flags_.random_seed = seed;
        return {};
    }

    std::expected<void, std::string> read_color(std::string_view argument,
                                                const std::optional<std::string_view>& value) {
        const std::string_view given = value.value_or("");
        if (given == "yes" || given == "true" || given == "t" || given == "1") {
            color_ = "always";
        } else if (given == "no" || given == "false" || given == "f" || given == "0") {
            color_ = "never";
        } else if (given == "auto") {
            color_ = "auto";
        } else {
            return std::unexpected("`" + std::string(argument) +
                                   "`: the colour is yes, no or auto");
        }
        return {};
    }

    // xml, xml:FILE or xml:DIRECTORY/ (the program's name with .xml in it).
    std::expected<void, std::string> read_output(std::string_view argument,
                                                 const std::optional<std::string_view>& value) {
        const std::string_view given = value.value_or("");
        if (given != "xml" && !given.starts_with("xml:")) {
            return std::unexpected("`" + std::string(argument) +
                                   "`: only the xml output is supported");
        }
        std::string path = given == "xml" ? "test_detail.xml" : std::string(given.substr(4));
        if (path.empty()) {
            path = "test_detail.xml";
        } else if (path.back() == '/') {
            path += base_name(arguments_.empty() ? "" : arguments_[0]) + ".xml";
        }
        flags_.environment.emplace_back("XML_OUTPUT_FILE", path);
        return {};
    }

    void finish() {
        std::vector<std::string>& out = flags_.runner_arguments;
        if (out.empty()) {
            out.emplace_back();
        }
        if (shuffle_ || fail_fast_) {
            out.insert(out.end(), {"-Z", "unstable-options"});
            flags_.environment.emplace_back("RUNNER_UNSTABLE", "1");
        }
        if (shuffle_) {
            out.emplace_back("--shuffle");
            // GoogleTest's seed 0 asks for one from the clock, as the runner's shuffle does.
            if (flags_.random_seed && *flags_.random_seed != 0) {
                out.insert(out.end(), {"--shuffle-seed", std::to_string(*flags_.random_seed)});
            }
        }
        if (fail_fast_) {
            out.emplace_back("--fail-fast");
        }
        if (also_run_disabled_) {
            out.emplace_back("--include-ignored");
        }
        if (brief_) {
            out.emplace_back("--quiet");
        }
        if (color_) {
            out.insert(out.end(), {"--color", *color_});
        }
        const auto total = env_.get("GTEST_TOTAL_SHARDS");
        const auto index = env_.get("GTEST_SHARD_INDEX");
        if (total && index && !env_.get("TEST_TOTAL_SHARDS") && !env_.get("TEST_SHARD_INDEX")) {
            flags_.environment.emplace_back("TEST_TOTAL_SHARDS", *total);
            flags_.environment.emplace_back("TEST_SHARD_INDEX", *index);
        }
    }

    const std::vector<std::string>& arguments_;
    const platform::Environment& env_;
    GTestFlags flags_;
    bool also_run_disabled_ = false;
    bool shuffle_ = false;
    bool fail_fast_ = false;
    bool brief_ = false;
    std::optional<std::string> color_;
};

}  // namespace

bool is_gtest_flag(std::string_view argument) {
    return argument.starts_with(PREFIX) && argument.size() > PREFIX.size();
}

std::expected<GTestFlags, std::string> read_gtest_flags(const std::vector<std::string>& arguments,
                                                        const platform::Environment& env) {
    return FlagReader(arguments, env).read();
}

const std::string_view GTEST_HELP =
    "\n"
    "GoogleTest flags:\n"
    "\n"
    "    --gtest_filter=POSITIVE_PATTERNS[-NEGATIVE_PATTERNS]\n"
    "                    Run only the tests whose full name (Suite.Name) matches one of the\n"
    "                    ':'-separated positive patterns and none of the negative ones; '*'\n"
    "                    matches any text and '?' any one character. GTEST_FILTER when not\n"
    "                    given\n"
    "    --gtest_list_tests\n"
    "                    List the tests in GoogleTest's form\n"
    "    --gtest_also_run_disabled_tests\n"
    "                    Run the DISABLED_ tests too\n"
    "    --gtest_output=xml[:PATH]\n"
    "                    Also write the JUnit document of XML_OUTPUT_FILE to PATH\n"
    "                    (test_detail.xml; PATH/{program}.xml for a directory)\n"
    "    --gtest_shuffle Run the tests in random order\n"
    "    --gtest_random_seed=SEED\n"
    "                    Seed the shuffle with SEED (1 to 99999; 0 takes one from the clock)\n"
    "    --gtest_fail_fast\n"
    "                    Start no new test after the first failure\n"
    "    --gtest_brief   One character per test, as --quiet\n"
    "    --gtest_color=yes|no|auto\n"
    "                    Colour the output, as --color always|never|auto\n"
    "    --gtest_repeat=1\n"
    "                    Run the tests once; other counts are refused\n"
    "\n"
    "--gtest_catch_exceptions, --gtest_break_on_failure, --gtest_print_time,\n"
    "--gtest_death_test_style and --gtest_stack_trace_depth are accepted and change nothing;\n"
    "any other --gtest_ flag is an error. GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX shard the run\n"
    "as TEST_TOTAL_SHARDS and TEST_SHARD_INDEX do.\n"
    "\n"
    "Tests run one at a time, in the order they were registered, unless --test-threads or\n"
    "RUNNER_TEST_THREADS asks for more threads.\n";

}  // namespace runner::gtest
