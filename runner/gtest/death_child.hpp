#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The child process of a death test: the test's program run again for that test alone, which
// runs the test up to the chosen statement, runs it for real, and tells its parent how it went.
namespace runner::gtest {

// Names the chosen statement in the child's environment.
inline constexpr char DEATH_STATEMENT_VARIABLE[] = "RUNNER_GTEST_DEATH_STATEMENT";

// A death statement as the test reaches it: `index` counts the death statements the test
// reached before it, so that one in a loop or a helper is told apart from its other runs.
struct DeathStatementPlace {
    std::size_t index = 0;
    int line = 0;
    std::string file;

    bool operator==(const DeathStatementPlace& other) const {
        return index == other.index && line == other.line && file == other.file;
    }
    bool operator!=(const DeathStatementPlace& other) const { return !(*this == other); }
};

// "{index}:{line}:{file}", the variable's value, and back.
std::string death_statement_text(const DeathStatementPlace& place);
std::optional<DeathStatementPlace> read_death_statement(std::string_view text);

// The statement this process runs, when it is the child of a death test; null otherwise.
const DeathStatementPlace* chosen_death_statement();

// In a child, before its test starts: exits and fatal signals end the process as they would
// without the runner, unreported, so that the parent sees the status the statement gave; the
// variable and the message pipe are not handed on to the programs the child starts.
void prepare_death_child();

// What the child tells its parent through platform::CHILD_MESSAGE_FD, one byte each: the
// statement began, then how it ended when it did not end the process.
enum class StatementEnd : char {
    reached = 'S',
    lived = 'L',
    threw = 'T',
    returned = 'R',
};

void tell_parent(StatementEnd end);

// Tells the parent and ends the child at once, with no exit handler run.
[[noreturn]] void end_child(StatementEnd end);

// Writes what GoogleTest writes for an exception of a std::exception type escaping the
// statement, then ends the child.
[[noreturn]] void end_child_after_exception(const char* file, int line, const char* what);

}  // namespace runner::gtest
