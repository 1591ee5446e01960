/*
 * Decides which test names a filter string selects. passes_filter cuts the string at its first
 * '-', asks matches_any whether a ':'-separated pattern on the left fits, then refuses names that
 * fit one on the right. Both questions end in matches_pattern, which compares one pattern with the
 * whole name.
 */
#include "runner/gtest/filter.hpp"

namespace runner::gtest {
namespace {

bool matches_any(std::string_view patterns, std::string_view name) {
    while (true) {
        // Without a further ':' the position is npos, so substr takes the rest as the last
        // pattern.
        const std::size_t colon = patterns.find(':');
        if (matches_pattern(patterns.substr(0, colon), name)) {
            return true;
        }
        if (colon == std::string_view::npos) {
            return false;
        }
        patterns.remove_prefix(colon + 1);
    }
}

}  // namespace

bool matches_pattern(std::string_view pattern, std::string_view name) {
    // Greedy with one point to return to: the last '*' and the name's place after it.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // A mismatch lets the last '*' swallow one more character: "*ab" on "aab" fails at the
            // second 'a', then matches from there.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool passes_filter(std::string_view filter, std::string_view name) {
    const std::size_t dash = filter.find('-');
    const std::string_view positive = filter.substr(0, dash);
    // An empty left side, as in "-Slow*", refuses nothing.
    if (!positive.empty() && !matches_any(positive, name)) {
        return false;
    }
    return dash == std::string_view::npos || !matches_any(filter.substr(dash + 1), name);
}

}  // namespace runner::gtest
