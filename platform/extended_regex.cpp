/*
 * Keeps regex_t behind a type defined only here, so that users of the class do not include
 * regex.h.
 */
#include "platform/extended_regex.hpp"

#include <regex.h>

namespace platform {

struct ExtendedRegex::Compiled {
    regex_t regex;
};

std::optional<ExtendedRegex> ExtendedRegex::compile(const std::string& pattern) {
    auto compiled = std::make_unique<Compiled>();
    if (::regcomp(&compiled->regex, pattern.c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
        return std::nullopt;
    }
    // Release calls regfree, so it takes over only once regcomp has succeeded; a refused pattern
    // is simply deleted.
    return ExtendedRegex(std::unique_ptr<Compiled, Release>(compiled.release()));
}

bool ExtendedRegex::found_in(const std::string& text) const {
    return ::regexec(&compiled_->regex, text.c_str(), 0, nullptr, 0) == 0;
}

void ExtendedRegex::Release::operator()(Compiled* compiled) const {
    ::regfree(&compiled->regex);
    delete compiled;
}

}  // namespace platform
