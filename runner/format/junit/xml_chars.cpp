#include "runner/format/junit/xml_chars.hpp"

namespace runner::junit {

bool is_xml_char(std::string_view character) noexcept {
    if (character.size() == 1) {
        const auto byte = static_cast<unsigned char>(character[0]);
        return byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r';
    }
    // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
    return character != "\xef\xbf\xbe" && character != "\xef\xbf\xbf";
}

std::string xml_chars(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for_each_xml_char(bytes, [&out](std::string_view character) { out += character; });
    return out;
}

}  // namespace runner::junit
