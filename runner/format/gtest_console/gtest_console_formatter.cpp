/*
 * Prints a run in the layout of GoogleTest's console. on_run_planned has to come before the test
 * events: it copies the order into plan_ and cuts it into suite blocks, which the later handlers
 * look up by plan index. With one thread, next_ follows the run through the plan and open_block_
 * names the suite whose heading is still unclosed; with several threads no suite headings are
 * written. Results are printed as tests finish and also collected in passed_, skipped_ and
 * failed_, from which on_run_finished writes the summary.
 */
#include "runner/format/gtest_console/gtest_console_formatter.hpp"

#include <algorithm>
#include <chrono>
#include <set>
#include <type_traits>
#include <utility>

#include "platform/propagate.hpp"

namespace runner::gtest_console {
namespace {

constexpr std::string_view GREEN = "\x1b[0;32m";
constexpr std::string_view RED = "\x1b[0;31m";
constexpr std::string_view YELLOW = "\x1b[0;33m";
constexpr std::string_view RESET = "\x1b[m";

// Every count but 1 takes the plural, so zero gives "0 tests".
std::string count_of(std::size_t count, std::string_view noun) {
    std::string text = std::to_string(count) + " " + std::string(noun);
    if (count != 1) {
        text += 's';
    }
    return text;
}

// GoogleTest's "N tests from M test suites".
std::string tests_from_suites(std::size_t tests, std::size_t suites) {
    return count_of(tests, "test") + " from " + count_of(suites, "test suite");
}

// The class length counts only when it cuts off a real part of the name. Otherwise the suite is
// the text before the first dot, so "Math.Add" with length 0 gives "Math", and a name without a
// dot is its own suite. The result is a view into the name, not a copy.
std::string_view suite_of(const TestDescriptor& test) {
    if (test.junit_class_length > 0 && test.junit_class_length < test.name.size()) {
        return test.name.substr(0, test.junit_class_length);
    }
    const std::size_t dot = test.name.find('.');
    return dot == std::string_view::npos ? test.name : test.name.substr(0, dot);
}

// A parameter's text; none is empty.
std::string_view text_or_empty(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// duration_cast cuts off the fraction, so 1.9 ms prints as 1.
long long milliseconds(Duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

}  // namespace

GTestConsoleFormatter::GTestConsoleFormatter(Writer& out, bool use_color, bool multithreaded,
                                             OptionsOverlay::GTestConsole settings)
    : out_(out),
      use_color_(use_color),
      multithreaded_(multithreaded),
      settings_(std::move(settings)) {}

void GTestConsoleFormatter::write_tag(std::string_view tag, std::string_view color) {
    if (use_color_) {
        (void)out_.write(color);
        (void)out_.write(tag);
        (void)out_.write(RESET);
    } else {
        (void)out_.write(tag);
    }
}

void GTestConsoleFormatter::write_colored_text(std::string_view text, std::string_view color) {
    write_tag(text, color);
}

// Builds the suffix for a failed test's name, empty when there is no params function or both texts
// are empty. Type "int" and value "3" give ", where TypeParam = int and GetParam() = 3"; the value
// alone gives ", where GetParam() = 3".
std::string GTestConsoleFormatter::where_text(const TestDescriptor& test) const {
    if (settings_.params == nullptr) {
        return {};
    }
    const LayerTestParameters params = settings_.params(test);
    const std::string_view type_param = text_or_empty(params.type_param);
    const std::string_view value_param = text_or_empty(params.value_param);
    std::string text;
    if (!type_param.empty()) {
        text += ", where TypeParam = ";
        text += type_param;
    }
    if (!value_param.empty()) {
        text += text.empty() ? ", where " : " and ";
        text += "GetParam() = ";
        text += value_param;
    }
    return text;
}

std::string GTestConsoleFormatter::time_text(Duration duration) const {
    if (!settings_.print_time) {
        return {};
    }
    return " (" + std::to_string(milliseconds(duration)) + " ms)";
}

// Prepares everything the later events look up, then prints the opening lines. The counts are
// added to the members rather than set afresh, so one formatter serves one plan.
IoResult GTestConsoleFormatter::on_run_planned(std::span<const TestRef> order) {
    plan_.assign(order.begin(), order.end());
    place_in_plan_.clear();
    for (std::size_t at = 0; at < plan_.size(); ++at) {
        place_in_plan_.emplace(plan_[at].entry, at);
    }
    block_of_.clear();
    blocks_.clear();
    std::set<std::string_view> suite_names;
    for (std::size_t at = 0; at < plan_.size(); ++at) {
        const TestDescriptor& test = *plan_[at].entry;
        const std::string_view suite = suite_of(test);
        // A block is a stretch of neighbouring tests of one suite, not the whole suite. The order
        // A, B, A makes three blocks, each with its own heading, while suites_ counts two names.
        // The block's type parameter is read from its first test.
        if (blocks_.empty() || blocks_.back().suite != suite) {
            std::string_view type_param;
            if (settings_.params != nullptr) {
                type_param = text_or_empty(settings_.params(test).type_param);
            }
            blocks_.push_back({.suite = suite, .type_param = type_param, .first = at});
        }
        SuiteBlock& block = blocks_.back();
        block.last = at;
        block_of_.push_back(blocks_.size() - 1);
        // An ignored test keeps its place in the block, and can be its first or last, but does not
        // count as enabled. A suite whose tests are all ignored is therefore missing from suites_.
        if (plan_[at].ignore) {
            ++disabled_;
        } else {
            ++block.enabled;
            ++enabled_;
            suite_names.insert(suite);
        }
    }
    suites_ = suite_names.size();
    // Brief output stops only here because the summary still needs the counts made above.
    if (settings_.brief) {
        return {};
    }
    for (const std::string& note : settings_.notes) {
        write_colored_text(note, YELLOW);
    }
    write_tag("[==========] ", GREEN);
    RUNNER_RETURN_IF_ERROR(out_.write("Running " + tests_from_suites(enabled_, suites_) + ".\n"));
    if (enabled_ > 0) {
        write_tag("[----------] ", GREEN);
        RUNNER_RETURN_IF_ERROR(out_.write("Global test environment set-up.\n"));
    }
    return out_.flush();
}

// Searches forward from next_ and moves it past the match. With next_ at 2 and the test at index
// 4, it returns 4 and sets next_ to 5, so indices 2 and 3 can no longer be found. A test that is
// not found gives plan_.size() and leaves next_ alone; callers must check for that before
// indexing.
std::size_t GTestConsoleFormatter::position_of(const TestRef& test) {
    for (std::size_t at = next_; at < plan_.size(); ++at) {
        if (plan_[at].entry == test.entry) {
            next_ = at + 1;
            return at;
        }
    }
    return plan_.size();
}

void GTestConsoleFormatter::write_suite_start(const SuiteBlock& block) {
    write_tag("[----------] ", GREEN);
    std::string text = count_of(block.enabled, "test") + " from " + std::string(block.suite);
    if (!block.type_param.empty()) {
        text += ", where TypeParam = ";
        text += block.type_param;
    }
    (void)out_.write(text + "\n");
}

void GTestConsoleFormatter::write_suite_end(const SuiteBlock& block) {
    if (!settings_.print_time) {
        return;
    }
    write_tag("[----------] ", GREEN);
    (void)out_.write(count_of(block.enabled, "test") + " from " + std::string(block.suite) + " (" +
                     std::to_string(milliseconds(block.elapsed)) + " ms total)\n\n");
}

IoResult GTestConsoleFormatter::on_test_started(const TestRef& test) {
    // Tests running side by side would mix their lines, so write_test_end writes the RUN line
    // later, next to the result.
    if (multithreaded_) {
        return {};
    }
    const std::size_t at = position_of(test);
    if (at < plan_.size()) {
        const std::size_t block = block_of_[at];
        // The heading belongs to the block's first index, even if that test is disabled, as long
        // as some test in the block is enabled. The block is marked open in brief mode too, so
        // that the closing logic is the same in both modes.
        if (blocks_[block].first == at && blocks_[block].enabled > 0) {
            open_block_ = block;
            if (!settings_.brief) {
                write_suite_start(blocks_[block]);
            }
        }
    }
    if (!test.ignore && !settings_.brief) {
        write_tag("[ RUN      ] ", GREEN);
        RUNNER_RETURN_IF_ERROR(out_.write(std::string(test.entry->name) + "\n"));
    }
    return out_.flush();
}

// Prints one result and records it for the summary. Skips and failures are stored with their plan
// index because tests on several threads finish in any order; a test outside the plan gets
// plan_.size() and sorts last. `shows_block` only decides whether a disabled test gets a line.
void GTestConsoleFormatter::write_result(const FinishedTest& test, bool shows_block) {
    const std::string name(test.entry->name);
    const auto found = place_in_plan_.find(test.entry);
    const std::size_t place = found != place_in_plan_.end() ? found->second : plan_.size();
    const std::string time = time_text(test.elapsed);
    const bool brief = settings_.brief;
    visit_outcome(
        test.outcome,
        [&](const outcome::Ignored& ignored) {
            // Ignored covers two cases: a test disabled beforehand, which on_run_planned has
            // already counted, and one that skipped itself while running, which is listed in the
            // summary.
            if (!ignored.at_run_time) {
                // Shown in its suite's block; a suite of disabled tests only has none.
                if (!brief && shows_block) {
                    write_tag("[ DISABLED ] ", YELLOW);
                    (void)out_.write(name + "\n");
                }
                return;
            }
            skipped_.emplace_back(place, name);
            if (!brief) {
                write_tag("[  SKIPPED ] ", GREEN);
                (void)out_.write(name + time + "\n");
            }
        },
        [&](const outcome::FailedWithMessage& failed) {
            (void)out_.write(failed.message + "\n");
            // The stored text already carries the parameters, so this line and the summary's list
            // name the test alike. Failures are printed in brief mode as well.
            failed_.emplace_back(place, name + where_text(*test.entry));
            write_tag("[  FAILED  ] ", RED);
            (void)out_.write(failed_.back().second + time + "\n");
        },
        [&](const auto& other) {
            using Kind = std::decay_t<decltype(other)>;
            // A benchmark counts as passed. All outcomes without a branch of their own end up as
            // failures.
            if constexpr (std::is_same_v<Kind, outcome::Ok> ||
                          std::is_same_v<Kind, outcome::Bench>) {
                ++passed_;
                if (!brief) {
                    write_tag("[       OK ] ", GREEN);
                    (void)out_.write(name + time + "\n");
                }
            } else {
                failed_.emplace_back(place, name + where_text(*test.entry));
                write_tag("[  FAILED  ] ", RED);
                (void)out_.write(failed_.back().second + time + "\n");
            }
        });
}

// Called after the last planned test and again at the end of the run, so that a run stopped early
// gets the line too. The flag keeps it from appearing twice.
void GTestConsoleFormatter::write_tear_down_line() {
    if (!settings_.brief && enabled_ > 0 && !tear_down_shown_) {
        write_tag("[----------] ", GREEN);
        (void)out_.write("Global test environment tear-down\n");
    }
    tear_down_shown_ = true;
}

IoResult GTestConsoleFormatter::on_test_finished(const FinishedTest& test,
                                                 const ReportState& /*state*/) {
    RUNNER_RETURN_IF_ERROR(write_test_end(test));
    // After the last test the environments are torn down, before the run's end.
    if (++finished_ == plan_.size()) {
        write_tear_down_line();
    }
    return out_.flush();
}

// Writes what belongs to one finished test: the captured output, then the result, then the suite's
// closing line if this test ends its block. With several threads the RUN line comes first, which
// keeps all of a test's lines together.
IoResult GTestConsoleFormatter::write_test_end(const FinishedTest& test) {
    const bool disabled = test.ignore;
    if (multithreaded_ && !disabled && !settings_.brief) {
        write_tag("[ RUN      ] ", GREEN);
        RUNNER_RETURN_IF_ERROR(out_.write(std::string(test.entry->name) + "\n"));
    }
    RUNNER_RETURN_IF_ERROR(out_.write(test.captured_output));
    if (multithreaded_) {
        write_result(test, false);
        return {};
    }
    // After on_test_started, next_ is already one past this test, so a new forward search would
    // miss it. A test started at index 3 leaves next_ at 4, and plan_[3] matches. A test that
    // finishes without a start event is searched for instead, which also moves next_ on.
    const bool current = next_ > 0 && next_ <= plan_.size() && plan_[next_ - 1].entry == test.entry;
    const std::size_t at = current ? next_ - 1 : position_of(test);
    if (at >= plan_.size()) {
        write_result(test, false);
        return {};
    }
    SuiteBlock& block = blocks_[block_of_[at]];
    write_result(test, block.enabled > 0);
    // Added before the block is closed, so that the total includes its last test.
    block.elapsed += test.elapsed;
    // The comparison is false when no block is open, so a block without a heading gets no closing
    // line either.
    if (at == block.last && open_block_ == block_of_[at]) {
        if (!settings_.brief) {
            write_suite_end(block);
        }
        open_block_.reset();
    }
    return {};
}

IoResult GTestConsoleFormatter::on_run_finished(const ReportState& state) {
    const bool brief = settings_.brief;
    // Puts both lists back into plan order, whatever order the tests finished in.
    std::ranges::sort(skipped_, {}, &std::pair<std::size_t, std::string>::first);
    std::ranges::sort(failed_, {}, &std::pair<std::size_t, std::string>::first);
    if (open_block_) {
        // A run stopped early (--gtest_fail_fast) still closes the suite it was in.
        if (!brief) {
            write_suite_end(blocks_[*open_block_]);
        }
        open_block_.reset();
    }
    write_tear_down_line();
    write_tag("[==========] ", GREEN);
    std::string ran = tests_from_suites(enabled_, suites_) + " ran.";
    if (settings_.print_time) {
        ran += " (" + std::to_string(milliseconds(state.exec_time.value_or(Duration{}))) +
               " ms total)";
    }
    RUNNER_RETURN_IF_ERROR(out_.write(ran + "\n"));
    write_tag("[  PASSED  ] ", GREEN);
    RUNNER_RETURN_IF_ERROR(out_.write(count_of(passed_, "test") + ".\n"));
    if (!skipped_.empty()) {
        write_tag("[  SKIPPED ] ", GREEN);
        if (brief) {
            RUNNER_RETURN_IF_ERROR(out_.write(count_of(skipped_.size(), "test") + ".\n"));
        } else {
            RUNNER_RETURN_IF_ERROR(
                out_.write(count_of(skipped_.size(), "test") + ", listed below:\n"));
            for (const auto& skipped : skipped_) {
                write_tag("[  SKIPPED ] ", GREEN);
                RUNNER_RETURN_IF_ERROR(out_.write(skipped.second + "\n"));
            }
        }
    }
    // A failure reported outside the tests makes the run fail even with an empty list; the section
    // then reads "0 tests, listed below:" and "0 FAILED TESTS".
    const bool run_failed = !failed_.empty() || (settings_.failed_outside_tests != nullptr &&
                                                 settings_.failed_outside_tests());
    if (run_failed && !brief) {
        write_tag("[  FAILED  ] ", RED);
        RUNNER_RETURN_IF_ERROR(out_.write(count_of(failed_.size(), "test") + ", listed below:\n"));
        for (const auto& failed : failed_) {
            write_tag("[  FAILED  ] ", RED);
            RUNNER_RETURN_IF_ERROR(out_.write(failed.second + "\n"));
        }
        std::string total = count_of(failed_.size(), "FAILED TEST");
        // count_of adds a small 's', so "2 FAILED TESTs" has its last letter replaced. A count of
        // 1 has no plural ending and must be left alone.
        if (failed_.size() != 1) {
            total.back() = 'S';
        }
        RUNNER_RETURN_IF_ERROR(out_.write("\n " + total + "\n"));
    }
    // The reminder appears in brief mode too. Its leading blank line is needed only when no
    // failure section came before it.
    if (disabled_ > 0) {
        if (!run_failed && !brief) {
            RUNNER_RETURN_IF_ERROR(out_.write("\n"));
        }
        std::string total = count_of(disabled_, "DISABLED TEST");
        if (disabled_ != 1) {
            total.back() = 'S';
        }
        write_colored_text("  YOU HAVE " + total + "\n\n", YELLOW);
    }
    return out_.flush();
}

}  // namespace runner::gtest_console
