/*
 * Changes colours by expanding capability strings of the description and sending the result to the
 * wrapped writer. The constructor settles how many colours are usable, and set_foreground relies
 * on it: the count is above 0 only if setaf exists, so a colour below it can use that string
 * without a test.
 */
#include "runner/format/terminal/terminfo_writer.hpp"

namespace runner::terminfo {

TerminfoWriter::TerminfoWriter(Writer& out, TerminfoDescription description)
    : out_(out), description_(std::move(description)) {
    if (description_.string("setaf") && description_.string("setab")) {
        color_count_ = static_cast<unsigned>(description_.number("colors").value_or(0));
    }
}

IoResult TerminfoWriter::set_foreground(Color requested) {
    unsigned color = color_number(requested);
    // A terminal without the bright colours gets their ordinary forms.
    if (color >= 8 && color < 16 && color >= color_count_) {
        // With 8 colours, bright red, 9, becomes 1; with 16 it stays 9.
        color -= 8;
    }
    // An unsupported colour is no error: nothing is written and the text keeps its current colour.
    if (color >= color_count_) {
        return {};
    }
    const Param param = static_cast<std::int32_t>(color);
    return write_expansion(*description_.string("setaf"), std::span(&param, 1));
}

IoResult TerminfoWriter::reset_colors() {
    // The order is a preference: the first capability present is written and the others are not
    // looked at.
    for (const std::string_view name : {"sgr0", "sgr", "op"}) {
        if (const std::string* capability = description_.string(name)) {
            return write_expansion(*capability, {});
        }
    }
    return {};
}

IoResult TerminfoWriter::write_expansion(const std::string& capability,
                                         std::span<const Param> params) {
    auto expansion = expand_parameterized(capability, params, statics_);
    if (const auto* failure = std::get_if<ExpandFailure>(&expansion)) {
        return std::unexpected(
            IoError::other("Other (terminal capability: " + failure->reason + ")"));
    }
    return out_.write(std::get<std::string>(expansion));
}

}  // namespace runner::terminfo
