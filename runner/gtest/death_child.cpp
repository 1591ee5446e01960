/*
 * Carries out the child's side of a death test. The parent names one statement in an environment
 * variable; the child parses it once, keeps the answer for the life of the process, and uses it to
 * tell whether it is a death test's child at all. prepare_death_child must run before the test and
 * before any thread starts, because it changes the environment. After that, single bytes on the
 * message pipe tell the parent how far the statement got.
 */
#include "runner/gtest/death_child.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/child_process.hpp"
#include "platform/environment.hpp"
#include "platform/parent_death.hpp"
#include "platform/process.hpp"
#include "platform/standard_streams.hpp"
#include "runner/hard_end/exit_guard.hpp"
#include "runner/hard_end/fatal_signals.hpp"
#include "runner/hard_end/outside_signals.hpp"

namespace runner::gtest {
namespace {

// Takes a number and its colon off the front of `text`: "2:40:a.cpp" gives 2 and leaves
// "40:a.cpp". Missing digits, overflow or a missing colon give nullopt and leave `text` as it was.
// The end check must precede `*end`, as a view need not be followed by a readable character.
template <typename Number>
std::optional<Number> read_number(std::string_view& text) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data() + text.size() || *end != ':') {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return number;
}

}  // namespace

std::string death_statement_text(const DeathStatementPlace& place) {
    return std::to_string(place.index) + ":" + std::to_string(place.line) + ":" + place.file;
}

// The file comes last and takes all that remains, so a path may itself contain colons. A failed
// index leaves `line` empty too, so one test covers both numbers.
std::optional<DeathStatementPlace> read_death_statement(std::string_view text) {
    const auto index = read_number<std::size_t>(text);
    const auto line = index ? read_number<int>(text) : std::nullopt;
    if (!line || text.empty()) {
        return std::nullopt;
    }
    return DeathStatementPlace{*index, *line, std::string(text)};
}

const DeathStatementPlace* chosen_death_statement() {
    static const std::optional<DeathStatementPlace> chosen = [] {
        const char* value = std::getenv(DEATH_STATEMENT_VARIABLE);
        return value != nullptr ? read_death_statement(value) : std::nullopt;
    }();
    return chosen ? &*chosen : nullptr;
}

void prepare_death_child() {
    // This call also fills the cache while the variable is still set; a first call after the
    // removal below would find no statement.
    if (chosen_death_statement() == nullptr) {
        return;
    }
    platform::end_with_parent(platform::CHILD_MESSAGE_FD);
    platform::release_exit_guard();
    platform::let_fatal_signals_pass();
    platform::let_outside_signals_pass();
    // A program that the statement starts is no child of a death test: it neither reads the
    // variable nor holds the parent's message pipe open. No test thread runs yet.
    platform::unset_variable(DEATH_STATEMENT_VARIABLE);
    platform::withhold_message_fd_from_children();
}

void tell_parent(StatementEnd end) {
    const char byte = static_cast<char>(end);
    platform::write_all_to_fd(platform::CHILD_MESSAGE_FD, std::string_view(&byte, 1));
}

void end_child(StatementEnd end) {
    tell_parent(end);
    // Ending at once skips the usual flushing at exit, so buffered output would be lost. std::cout
    // goes first because it may pass its bytes to C's stdout, which fflush(nullptr) then empties
    // along with the other C output streams.
    std::cout.flush();
    std::fflush(nullptr);
    platform::exit_process_at_once(1);
}

void end_child_after_exception(const char* file, int line, const char* what) {
    const std::string text = "\n" + std::string(file) + ":" + std::to_string(line) +
                             ":: Caught std::exception-derived exception escaping the death "
                             "test statement. Exception message: " +
                             what + "\n";
    platform::write_after_stdio(platform::STDERR_FD, text);
    end_child(StatementEnd::threw);
}

}  // namespace runner::gtest
