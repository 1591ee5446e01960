/*
 * Builds the line diff shown for two unequal printed values. printed_lines cuts each value into
 * lines; unified_diff then has optimal_edits find the cheapest way from left to right, gathers
 * nearby changes into groups and feeds each group to a Hunk, which renders it. The edits carry no
 * line numbers, so unified_diff recomputes the positions on both sides from them.
 */
#include "runner/gtest/line_diff.hpp"

#include <algorithm>
#include <cstddef>

namespace runner::gtest {
namespace {

constexpr std::size_t CONTEXT = 2;

// A match or a replacement uses up a line of both sides, an addition one of the right only, a
// removal one of the left only. The walk back through the table and the position counting both
// rely on this.
enum class Edit { match, add, remove, replace };

// The cheapest edits, in order. A replacement costs a little more than an addition or a
// removal; where the addition and the removal that lead to a pair of lines cost the same, the
// lines are taken as replaced.
std::vector<Edit> optimal_edits(const std::vector<std::string>& left,
                                const std::vector<std::string>& right) {
    const std::size_t rows = left.size() + 1;
    const std::size_t columns = right.size() + 1;
    // A flat table in which cell (l, r) holds the cheapest cost for the first l left and r right
    // lines, and moves the last edit leading there. Its size is the product of both line counts.
    std::vector<double> costs(rows * columns);
    std::vector<Edit> moves(rows * columns, Edit::match);
    const auto at = [columns](std::size_t l, std::size_t r) { return l * columns + r; };
    // With no right lines, all that can be done is remove; the next loop is the mirror case. These
    // borders also keep the walk back from stepping below 0.
    for (std::size_t l = 1; l < rows; ++l) {
        costs[at(l, 0)] = static_cast<double>(l);
        moves[at(l, 0)] = Edit::remove;
    }
    for (std::size_t r = 1; r < columns; ++r) {
        costs[at(0, r)] = static_cast<double>(r);
        moves[at(0, r)] = Edit::add;
    }
    for (std::size_t l = 1; l < rows; ++l) {
        for (std::size_t r = 1; r < columns; ++r) {
            if (left[l - 1] == right[r - 1]) {
                costs[at(l, r)] = costs[at(l - 1, r - 1)];
                moves[at(l, r)] = Edit::match;
                continue;
            }
            const double add = costs[at(l, r - 1)];
            const double remove = costs[at(l - 1, r)];
            const double replace = costs[at(l - 1, r - 1)];
            // Both comparisons are strict, so ties fall through to a replacement: "a" against "b"
            // has add 1, remove 1 and replace 0, and costs 1.00001.
            if (add < remove && add < replace) {
                costs[at(l, r)] = add + 1;
                moves[at(l, r)] = Edit::add;
            } else if (remove < add && remove < replace) {
                costs[at(l, r)] = remove + 1;
                moves[at(l, r)] = Edit::remove;
            } else {
                costs[at(l, r)] = replace + 1.00001;
                moves[at(l, r)] = Edit::replace;
            }
        }
    }
    std::vector<Edit> edits;
    // Follows the moves from the last cell to (0, 0), which yields the edits last to first; hence
    // the reverse.
    for (std::size_t l = left.size(), r = right.size(); l > 0 || r > 0;) {
        const Edit edit = moves[at(l, r)];
        edits.push_back(edit);
        l -= edit == Edit::add ? 0 : 1;
        r -= edit == Edit::remove ? 0 : 1;
    }
    std::reverse(edits.begin(), edits.end());
    return edits;
}

// One hunk: the edits [first, last] with the positions before its first edit.
class Hunk {
  public:
    Hunk(std::size_t left_start, std::size_t right_start)
        : left_start_(left_start + 1), right_start_(right_start + 1) {}

    void common(const std::string& line) {
        // Pending changes must be written before the context line that follows them.
        flush();
        lines_ += " " + line + "\n";
        ++common_;
    }
    void removed(const std::string& line) { removed_.push_back(line); }
    void added(const std::string& line) { added_.push_back(line); }

    std::string text() {
        // A hunk may end in a change, and the counts below are complete only after the flush. Left
        // {a, b} against right {a, c} gives "@@ -1,2 +1,2 @@": one changed and one common line on
        // each side.
        flush();
        std::string header = "@@ ";
        if (removes_ > 0) {
            header += "-" + std::to_string(left_start_) + "," + std::to_string(removes_ + common_);
        }
        if (removes_ > 0 && adds_ > 0) {
            header += " ";
        }
        if (adds_ > 0) {
            header += "+" + std::to_string(right_start_) + "," + std::to_string(adds_ + common_);
        }
        return header + " @@\n" + lines_;
    }

  private:
    // Writing all held removals before the additions keeps a run of replacements from alternating
    // between '-' and '+'.
    void flush() {
        for (const std::string& line : removed_) {
            lines_ += "-" + line + "\n";
        }
        for (const std::string& line : added_) {
            lines_ += "+" + line + "\n";
        }
        removes_ += removed_.size();
        adds_ += added_.size();
        removed_.clear();
        added_.clear();
    }

    std::size_t left_start_;
    std::size_t right_start_;
    std::size_t common_ = 0;
    std::size_t removes_ = 0;
    std::size_t adds_ = 0;
    std::vector<std::string> removed_;
    std::vector<std::string> added_;
    std::string lines_;
};

}  // namespace

std::vector<std::string> printed_lines(std::string_view printed) {
    // The size test leaves an empty text's two quotes in place.
    if (printed.size() > 2 && printed.front() == '"' && printed.back() == '"') {
        printed = printed.substr(1, printed.size() - 2);
    }
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] != '\\' || i + 1 == printed.size()) {
            line += printed[i];
        } else if (printed[i + 1] == 'n' && i + 2 < printed.size()) {
            lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            line.clear();
            ++i;
        } else {
            // Any other escape, "\\" among them, stays whole.
            line += printed.substr(i, 2);
            ++i;
        }
    }
    // Added even when empty, so the result has at least one line.
    lines.push_back(std::move(line));
    return lines;
}

std::string unified_diff(const std::vector<std::string>& left,
                         const std::vector<std::string>& right) {
    const std::vector<Edit> edits = optimal_edits(left, right);
    // The positions in both sides before each edit.
    std::vector<std::size_t> left_at(edits.size() + 1, 0);
    std::vector<std::size_t> right_at(edits.size() + 1, 0);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        left_at[i + 1] = left_at[i] + (edits[i] == Edit::add ? 0 : 1);
        right_at[i + 1] = right_at[i] + (edits[i] == Edit::remove ? 0 : 1);
    }
    std::vector<std::size_t> changes;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (edits[i] != Edit::match) {
            changes.push_back(i);
        }
    }
    std::string text;
    for (std::size_t group = 0; group < changes.size();) {
        std::size_t end = group;
        // Changes at edits 0 and 4 have three matches between them and share a hunk; at 0 and 5
        // there are four, and the hunks cover 0 to 2 and 3 to 5 without overlap.
        while (end + 1 < changes.size() && changes[end + 1] - changes[end] - 1 < 2 * CONTEXT) {
            ++end;
        }
        // The min keeps the unsigned subtraction from wrapping when a change lies near the start.
        const std::size_t first = changes[group] - std::min(changes[group], CONTEXT);
        const std::size_t last = std::min(changes[end] + CONTEXT, edits.size() - 1);
        Hunk hunk(left_at[first], right_at[first]);
        for (std::size_t i = first; i <= last; ++i) {
            switch (edits[i]) {
                case Edit::match:
                    hunk.common(left[left_at[i]]);
                    break;
                case Edit::add:
                    hunk.added(right[right_at[i]]);
                    break;
                case Edit::remove:
                    hunk.removed(left[left_at[i]]);
                    break;
                case Edit::replace:
                    hunk.removed(left[left_at[i]]);
                    hunk.added(right[right_at[i]]);
                    break;
            }
        }
        text += hunk.text();
        group = end + 1;
    }
    return text;
}

}  // namespace runner::gtest
