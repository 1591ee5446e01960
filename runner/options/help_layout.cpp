/*
 * Turns one option row into its block of the help listing: the names and value hint on the left,
 * then the description in a fixed column. layout_option_entry builds and pads the left part,
 * fill_description breaks the text into rows, and words_of supplies it with words. The rows come
 * back without indentation, so layout_option_entry indents each one after the first.
 */
#include "runner/options/help_layout.hpp"

namespace runner {
namespace {

// A fixed ASCII set, so the result depends on no locale and a negative char needs no cast.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && !is_space(line[i])) {
            ++i;
        }
        // White space at the end of the line leaves start at the end, which must not count as a
        // word.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

}  // namespace

std::vector<std::string> fill_description(std::string_view help, std::size_t width) {
    std::vector<std::string> rows;
    while (!help.empty()) {
        const std::size_t end = help.find('\n');
        const std::string_view line = help.substr(0, end);
        help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);

        std::string row;
        for (const std::string_view word : words_of(line)) {
            // The 1 is the joining space: at width 54, a row of 48 still takes a word of 5 but not
            // one of 6. An empty row takes a word of any length, so an overlong word cannot loop
            // or leave an empty row.
            if (!row.empty() && row.size() + 1 + word.size() > width) {
                rows.push_back(std::move(row));
                // A moved-from string has no specified content, so it is cleared before it is
                // filled again.
                row.clear();
            }
            if (!row.empty()) {
                row += ' ';
            }
            row += word;
        }
        if (!row.empty()) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::string layout_option_entry(const OptionRow& row) {
    std::string entry = "    ";
    if (row.letter != '\0') {
        entry += '-';
        entry += row.letter;
        entry += row.long_name.empty() ? " " : ", ";
    } else {
        entry += "    ";
    }
    if (!row.long_name.empty()) {
        entry += "--";
        entry += row.long_name;
        entry += ' ';
    }
    if (row.kind != OptionKind::flag) {
        entry += row.value_hint;
    }

    // "-h, --help " ends at 15 and gets 9 spaces; "--test-threads n_threads" ends at 32, so its
    // description starts on the next line.
    if (entry.size() < HELP_DESCRIPTION_COLUMN) {
        entry.append(HELP_DESCRIPTION_COLUMN - entry.size(), ' ');
    } else {
        entry += '\n';
        entry.append(HELP_DESCRIPTION_COLUMN, ' ');
    }

    const std::string indent = "\n" + std::string(HELP_DESCRIPTION_COLUMN, ' ');
    // Blank lines and surrounding white space give no words, so the help needs no trimming.
    const auto rows = fill_description(row.help, HELP_DESCRIPTION_WIDTH);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            entry += indent;
        }
        entry += rows[i];
    }
    return entry;
}

}  // namespace runner
