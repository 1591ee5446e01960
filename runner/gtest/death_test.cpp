/*
 * Runs a death test by starting the same program again for the current test alone and judging how
 * that child ended. Parent and child both construct a DeathStatement at each death statement they
 * reach; the running count, line and file let the child recognise the one it was started for. In
 * the parent, judge starts the child, turns its message bytes, wait status and error output into a
 * verdict, and words the failure. In the child, judge accepts everything, so that the test can go
 * on to the chosen statement.
 */
#include "runner/gtest/death_test.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "platform/child_process.hpp"
#include "platform/environment.hpp"
#include "platform/wait_status.hpp"
#include "runner/gtest/comparisons.hpp"
#include "runner/gtest/death_messages.hpp"
#include "runner/gtest/posix_regex.hpp"
#include "runner/gtest/printer.hpp"
#include "runner/gtest/registry.hpp"
#include "runner/hard_end/startup.hpp"
#include "runner/withheld_variables.hpp"

namespace runner::gtest {
namespace {

// The procfs name of the running program: the file it was started from, wherever argv[0]
// points and even if that path has been replaced since.
constexpr char OWN_PROGRAM[] = "/proc/self/exe";

// Besides the runner's own (variables_withheld_from_children): GoogleTest's outputs and
// selections, which the child would read as its parent did, and the statement its parent chose.
constexpr std::array<std::string_view, 7> LAYER_WITHHELD_VARIABLES = {
    "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER",           "GTEST_OUTPUT",
    "GTEST_COLOR",        "GTEST_REPEAT",      DEATH_STATEMENT_VARIABLE,
};

// Compares whole names: "GTEST_FILTER=a" is cut to "GTEST_FILTER" and withheld, while a longer
// name that merely starts the same way is passed on. An entry without `=` is taken whole.
bool withheld(std::string_view variable) {
    const std::string_view name = variable.substr(0, variable.find('='));
    const std::span<const std::string_view> runner_withheld = variables_withheld_from_children();
    return std::ranges::find(runner_withheld, name) != runner_withheld.end() ||
           std::ranges::find(LAYER_WITHHELD_VARIABLES, name) != LAYER_WITHHELD_VARIABLES.end();
}

platform::ChildCommand death_child_command(const std::string& test_name,
                                           const DeathStatementPlace& place) {
    platform::ChildCommand command;
    command.program = OWN_PROGRAM;
    const auto& arguments = platform::arguments();
    // The child gets the parent's own argv[0], although the program started is OWN_PROGRAM.
    command.arguments = {arguments.empty() ? std::string(OWN_PROGRAM) : arguments.front(),
                         "--exact",
                         test_name,
                         "--include-ignored",
                         "--test-threads",
                         "1",
                         "--no-capture"};
    for (std::string& variable : platform::environment_entries()) {
        if (!withheld(variable)) {
            command.environment.push_back(std::move(variable));
        }
    }
    // Any inherited value was filtered out above, so the child finds exactly one entry with this
    // name.
    command.environment.push_back(std::string(DEATH_STATEMENT_VARIABLE) + "=" +
                                  death_statement_text(place));
    return command;
}

// The order of the tests decides which failure is named. Messages come first, because a child that
// outlived its statement exits with 1 by itself, which ExitedWithCode(1) would accept. "S" alone
// means that the statement ended the process, "ST" that it threw, and no bytes that it was never
// reached. If status and output are both wrong, the status is reported.
DeathVerdict verdict_of(const platform::ChildEnd& end, bool status_ok,
                        const std::optional<PosixRegex>& regex) {
    const std::string_view messages = end.messages;
    if (messages.empty() || messages.front() != static_cast<char>(StatementEnd::reached)) {
        return DeathVerdict::not_reached;
    }
    if (messages.size() > 1) {
        switch (static_cast<StatementEnd>(messages[1])) {
            case StatementEnd::threw:
                return DeathVerdict::threw;
            case StatementEnd::returned:
                return DeathVerdict::returned;
            default:
                return DeathVerdict::lived;
        }
    }
    if (!status_ok) {
        return DeathVerdict::wrong_status;
    }
    if (!regex || !regex->found_in(end.error_output)) {
        return DeathVerdict::wrong_output;
    }
    return DeathVerdict::passed;
}

}  // namespace

bool exited_unsuccessfully(int exit_status) {
    // A death by signal has no exit code, and an empty optional differs from 0, so it counts as
    // unsuccessful, just like exit code 3.
    return platform::exit_code_of(exit_status) != 0;
}

DeathStatement::DeathStatement(SourcePlace place, const char* statement)
    : place_(place), statement_(statement) {
    // The count grows in parent and child alike, including for statements that the child passes
    // over. In a loop, the third round gets index 2 in both processes, provided the test takes the
    // same path.
    if (TestRecord* record = current_record()) {
        index_ = record->death_statements++;
    }
    const DeathStatementPlace* chosen = chosen_death_statement();
    in_parent_ = chosen == nullptr;
    runs_here_ = chosen != nullptr && chosen->index == index_ && chosen->line == place.line &&
                 chosen->file == place.file;
}

::testing::AssertionResult DeathStatement::judge(const std::string& pattern, StatusCheck check,
                                                 const void* predicate) const {
    if (!in_parent_) {
        return ::testing::AssertionSuccess();
    }
    const TestEntry* entry = current_entry();
    if (entry == nullptr) {
        return failure("Death test: " + std::string(statement_) +
                       "\n    Result: not run: death tests run on the test's own thread");
    }
    const std::optional<PosixRegex> regex = PosixRegex::compile(pattern);
    // The bad pattern is reported as a non-fatal failure of its own. The child still runs, and
    // verdict_of cannot return passed without a regex, so judge returns a failure too.
    if (!regex) {
        report_failure(place_, invalid_pattern_message(pattern), false);
    }
    const auto end = platform::run_child(
        death_child_command(entry->full_name(), {index_, place_.line, place_.file}));
    if (!end) {
        return failure("Death test: " + std::string(statement_) +
                       "\n    Result: the child process could not be started: " + end.error());
    }
    // One byte means that nothing was sent after the statement began. The `&&` then keeps `check`
    // from seeing the status of a child that survived its statement. `predicate` is untyped and
    // goes to `check` unchanged, so the two must belong together.
    const bool died = end->messages.size() == 1;
    const DeathVerdict verdict =
        verdict_of(*end, died && check(predicate, end->wait_status), regex);
    if (verdict == DeathVerdict::passed) {
        return ::testing::AssertionSuccess();
    }
    return failure(death_failure_message(statement_, verdict, end->wait_status,
                                         ::testing::PrintToString(pattern), end->error_output));
}

}  // namespace runner::gtest

namespace testing {

// An empty optional equals no number, so a child killed by a signal never matches an exit code.
bool ExitedWithCode::operator()(int exit_status) const {
    return platform::exit_code_of(exit_status) == exit_code_;
}

// Likewise, a child that exited normally has no terminating signal and matches no `signum_`.
bool KilledBySignal::operator()(int exit_status) const {
    return platform::terminating_signal_of(exit_status) == signum_;
}

}  // namespace testing
