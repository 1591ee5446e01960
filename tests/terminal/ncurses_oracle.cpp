/*
 * Asks ncurses for its reading of terminal descriptions, in a form the tests can compare with.
 * load() makes a description current in the library's global cur_term, which flag(), number() and
 * string() then query, so it has to run first. The name lists come straight from the library's
 * tables and need no loaded description.
 */
#include "ncurses_oracle.hpp"

#include <curses.h>
#include <stdlib.h>
#include <term.h>

namespace oracle {
namespace {

std::vector<std::string> collect(const char* const* names) {
    std::vector<std::string> result;
    // The ncurses name tables end with a null pointer and carry no length.
    for (; *names != nullptr; ++names) {
        result.emplace_back(*names);
    }
    return result;
}

}  // namespace

bool load(const std::string& dir, const std::string& name) {
    if (cur_term != nullptr) {
        // Frees the previous terminal, so that repeated loads do not pile up.
        del_curterm(cur_term);
        cur_term = nullptr;
    }
    ::setenv("TERMINFO", dir.c_str(), 1);
    int error = 0;
    // With a non-null error pointer setupterm returns its failure; with a null one it would print
    // a message and exit the process.
    const bool loaded = setupterm(name.c_str(), -1, &error) == OK;
    ::unsetenv("TERMINFO");
    return loaded;
}

bool flag(const std::string& cap) {
    // tigetflag gives 0 for an absent flag and -1 for a name that is no boolean; both become
    // false.
    return tigetflag(cap.c_str()) > 0;
}

std::optional<int> number(const std::string& cap) {
    const int value = tigetnum(cap.c_str());
    // Covers -1 for an absent number and -2 for a name that is not numeric.
    if (value < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> string(const std::string& cap) {
    const char* value = tigetstr(cap.c_str());
    // tigetstr returns null for an absent string and the pointer value -1 for a name that is no
    // string capability.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string tiparm(const std::string& capability, const std::array<int, 9>& p) {
    const char* result =
        ::tiparm(capability.c_str(), p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    // The result points into storage that ncurses reuses, so it is copied before the next call.
    return result == nullptr ? std::string("<null>") : std::string(result);
}

std::vector<std::string> boolean_names() {
    return collect(boolnames);
}
std::vector<std::string> number_names() {
    return collect(numnames);
}
std::vector<std::string> string_names() {
    return collect(strnames);
}

}  // namespace oracle
