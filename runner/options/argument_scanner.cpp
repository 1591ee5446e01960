#include "runner/options/argument_scanner.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/propagate.hpp"

namespace runner {
namespace {

// The row's index becomes the OptionId, so the table's rows must stand in the order of the
// enumeration's values. Rows without a long name are passed over, or the empty name in "--=x"
// would match one.
std::optional<OptionId> find_long(std::string_view name) {
    const auto& table = option_table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!table[i].long_name.empty() && table[i].long_name == name) {
            return static_cast<OptionId>(i);
        }
    }
    return std::nullopt;
}

std::optional<OptionId> find_letter(std::string_view letter) {
    // A character of several bytes is no option's letter, since the table holds a single char.
    if (letter.size() != 1) {
        return std::nullopt;
    }
    const auto& table = option_table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].letter != '\0' && table[i].letter == letter.front()) {
            return static_cast<OptionId>(i);
        }
    }
    return std::nullopt;
}

// Bytes of the UTF-8 character at the start of `text`, so that an unknown letter is reported
// whole. The arguments are valid UTF-8 by now.
std::size_t character_length(std::string_view text) {
    // `text` must not be empty. The lead byte gives the length: 0xC3, which starts a two-byte
    // character, is at least 0xC0 and below 0xE0. The final min() keeps callers within the text.
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    return std::min(length, text.size());
}

// "name" may be one character long, which counts as its letter ("--q" is "-q").
std::optional<OptionId> find_named(std::string_view name) {
    // A one-character name goes to the letters alone, so a long name of one character in the table
    // would not be found.
    if (!name.empty() && character_length(name) == name.size()) {
        return find_letter(name);
    }
    return find_long(name);
}

std::string unrecognized(std::string_view name) {
    return "Unrecognized option: '" + std::string(name) + "'";
}

std::string missing_argument(std::string_view name) {
    return "Argument to option '" + std::string(name) + "' missing";
}

bool takes_value(OptionId id) {
    return option_row(id).kind != OptionKind::flag;
}

// One step of the scan: nothing, or the message of what is wrong.
using Step = std::expected<void, std::string>;

class Scanner {
  public:
    Scanner(std::span<const std::string> arguments, std::span<const AddedOption> added)
        : arguments_(arguments), added_(added) {}

    std::expected<ScannedArguments, std::string> run() {
        while (next_ < arguments_.size()) {
            const std::string& argument = arguments_[next_++];
            if (argument == "--") {
                while (next_ < arguments_.size()) {
                    result_.free_arguments.push_back(arguments_[next_++]);
                }
                break;
            }
            if (argument.size() < 2 || argument.front() != '-') {
                result_.free_arguments.push_back(argument);
            } else if (argument.starts_with("--")) {
                RUNNER_RETURN_IF_ERROR(long_option(std::string_view(argument).substr(2)));
            } else {
                RUNNER_RETURN_IF_ERROR(cluster(std::string_view(argument).substr(1)));
            }
        }
        for (const AddedOption& option : added_) {
            record(option.id, option.value);
        }
        RUNNER_RETURN_IF_ERROR(check_duplicates());
        return std::move(result_);
    }

  private:
    Step long_option(std::string_view text) {
        // The first "=" separates name and value: "name=a=b" has the value "a=b", and "name=" has
        // an empty value, which still counts as given.
        const std::size_t equals = text.find('=');
        const std::string_view name = text.substr(0, equals);
        const auto id = find_named(name);
        if (!id) {
            return std::unexpected(unrecognized(name));
        }
        if (equals != std::string_view::npos) {
            if (!takes_value(*id)) {
                return std::unexpected("Option '" + std::string(name) +
                                       "' does not take an argument");
            }
            record(*id, std::string(text.substr(equals + 1)));
            return {};
        }
        return take_value_or_flag(*id, name);
    }

    Step cluster(std::string_view letters) {
        while (!letters.empty()) {
            const std::string_view letter = letters.substr(0, character_length(letters));
            letters.remove_prefix(letter.size());
            const auto id = find_letter(letter);
            if (!id) {
                return std::unexpected(unrecognized(letter));
            }
            if (takes_value(*id) && !letters.empty()) {
                // The rest of the cluster is the value: "-Zunstable-options".
                record(*id, std::string(letters));
                return {};
            }
            RUNNER_RETURN_IF_ERROR(take_value_or_flag(*id, letter));
        }
        return {};
    }

    // A flag is recorded as it is; a value option takes the next argument, whatever it is.
    Step take_value_or_flag(OptionId id, std::string_view name) {
        if (!takes_value(id)) {
            record(id, {});
            return {};
        }
        if (next_ >= arguments_.size()) {
            return std::unexpected(missing_argument(name));
        }
        record(id, arguments_[next_++]);
        return {};
    }

    // A flag's empty text matters: given() only asks whether the option's list has entries.
    void record(OptionId id, std::string value) {
        result_.occurrences[static_cast<std::size_t>(id)].push_back(std::move(value));
    }

    Step check_duplicates() const {
        const auto& table = option_table();
        // Flags count too, so "-q -q", "-qq" and "--q -q" are alike duplicates of a flag "q". With
        // several duplicates, the first in table order is reported, not the first on the command
        // line.
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].kind != OptionKind::repeatable && result_.occurrences[i].size() > 1) {
                return std::unexpected("Option '" + std::string(table[i].display_name()) +
                                       "' given more than once");
            }
        }
        return {};
    }

    std::span<const std::string> arguments_;
    std::span<const AddedOption> added_;
    std::size_t next_ = 0;
    ScannedArguments result_;
};

}  // namespace

std::expected<ScannedArguments, std::string> scan_arguments(std::span<const std::string> arguments,
                                                            std::span<const AddedOption> added) {
    return Scanner(arguments, added).run();
}

}  // namespace runner
