/*
 * Builds the text that describes a matcher or its negation. A description that is not empty is
 * used as it stands, without the parameters; otherwise the name is split into lower-case words and
 * the parameters follow in brackets. Negation wraps whichever text results.
 */
#include "runner/gmock/matcher_macros.hpp"

#include <cctype>

namespace testing::internal {
namespace {

// "IsDivisibleBy" becomes "is divisible by", "HasFoo2" "has foo 2".
std::string words_of(const char* name) {
    std::string words;
    char previous = '\0';
    for (const char* at = name; *at != '\0'; ++at) {
        const char c = *at;
        if (c == '_') {
            previous = c;
            continue;
        }
        // A run of capitals stays one word, so "IsHTTPOk" gives "is httpok".
        const bool starts_word =
            (std::isupper(static_cast<unsigned char>(c)) &&
             (std::islower(static_cast<unsigned char>(previous)) ||
              std::isdigit(static_cast<unsigned char>(previous)))) ||
            (std::isdigit(static_cast<unsigned char>(c)) &&
             !std::isdigit(static_cast<unsigned char>(previous)) && previous != '\0') ||
            (previous == '_' && !words.empty()) ||
            (std::isalpha(static_cast<unsigned char>(c)) &&
             std::isdigit(static_cast<unsigned char>(previous)));
        if (starts_word && !words.empty()) {
            words += ' ';
        }
        words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Keeps the original case: with the lowered letter, "HTTP" would split into "h t t p".
        previous = c;
    }
    return words;
}

}  // namespace

std::string matcher_description(bool negation, const char* name, const std::string& description,
                                const std::vector<const char*>& parameter_names,
                                const std::vector<std::string>& parameter_values) {
    std::string text = description;
    if (text.empty()) {
        text = words_of(name);
        if (!parameter_names.empty()) {
            text += " (";
            // Needs a value for each name: lo and hi with 1 and 9 add " (lo: 1, hi: 9)".
            for (std::size_t i = 0; i < parameter_names.size(); ++i) {
                text += (i == 0 ? "" : ", ") + std::string(parameter_names[i]) + ": " +
                        parameter_values[i];
            }
            text += ")";
        }
    }
    return negation ? "not (" + text + ")" : text;
}

}  // namespace testing::internal
