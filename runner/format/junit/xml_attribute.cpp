#include "runner/format/junit/xml_attribute.hpp"

#include "runner/format/junit/xml_chars.hpp"

namespace runner::junit {

std::string escape_attribute(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : xml_chars(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\n':
                out += "&#xA;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace runner::junit
