#include "runner/format/junit/xml_chars.hpp"

#include "platform/utf8.hpp"

namespace runner::junit {

namespace {

constexpr std::string_view REPLACEMENT = "\xef\xbf\xbd";

bool is_forbidden_control(unsigned char byte) {
    return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

}  // namespace

std::string xml_chars(std::string_view bytes) {
    const std::string text = platform::decode_utf8_lossy(bytes);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (is_forbidden_control(byte)) {
            out += REPLACEMENT;
            continue;
        }
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF; the text is valid UTF-8 here.
        if (byte == 0xEF && i + 2 < text.size() && text[i + 1] == '\xbf' &&
            (text[i + 2] == '\xbe' || text[i + 2] == '\xbf')) {
            out += REPLACEMENT;
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace runner::junit
