/*
 * Maps single characters to their escaped forms and joins the results into strings for callers
 * that may allocate.
 */
#include "runner/format/junit/xml_attribute.hpp"

namespace runner::junit {
namespace {

std::string escaped(std::string_view text, bool in_text) {
    std::string out;
    out.reserve(text.size());
    escape_to(
        text, [&out](std::string_view piece) { out += piece; }, in_text);
    return out;
}

}  // namespace

std::string_view attribute_form(std::string_view character, bool in_text) noexcept {
    // The characters escaped below are one byte each in UTF-8, so longer ones pass through as they
    // are.
    if (character.size() != 1) {
        return character;
    }
    switch (character[0]) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '"':
            return "&quot;";
        // An XML parser would turn a raw line feed in an attribute into a space.
        case '\n':
            return "&#xA;";
        case '>':
            return in_text ? "&gt;" : character;
        default:
            return character;
    }
}

std::string escape_attribute(std::string_view text) {
    return escaped(text, false);
}

std::string escape_text(std::string_view text) {
    return escaped(text, true);
}

}  // namespace runner::junit
