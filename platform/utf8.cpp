/*
 * Checks and decodes UTF-8 one sequence at a time, with utf8_sequence_length judging the front of
 * the remaining bytes. Validation stops at the first invalid sequence; lossy decoding has it
 * replaced and carries on.
 */
#include "platform/utf8.hpp"

namespace platform {

// Follows the well-formed byte sequences of the Unicode standard: no overlong forms, no
// surrogates, nothing above U+10FFFF.
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t& invalid_length) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    // Holds for a byte that cannot start a sequence, so a caller that skips this length moves
    // forward.
    invalid_length = 1;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The lead narrows the range of the second byte only: E0 80 would be overlong, and ED A0 would
    // begin a surrogate.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    // A maximal prefix of a valid sequence is replaced by one U+FFFD as a whole.
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            // The input ends inside a sequence: E2 82 alone gives 2, so one replacement covers
            // both bytes.
            invalid_length = i;
            return 0;
        }
        const unsigned char continuation = byte(i);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (continuation < min || continuation > max) {
            // Leaves out the byte that did not fit, as it may start a character: for E2 41 the
            // length is 1, and 41 is then read as "A".
            invalid_length = i;
            return 0;
        }
    }
    return length;
}

std::string decode_utf8_lossy(std::string_view bytes) {
    std::string text;
    // A starting size, not a bound: one invalid byte grows to the three bytes of U+FFFD.
    text.reserve(bytes.size());
    for_each_utf8_character(bytes, [&text](std::string_view character) { text += character; });
    return text;
}

bool is_valid_utf8(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t invalid_length = 0;
        const std::size_t length = utf8_sequence_length(bytes, invalid_length);
        if (length == 0) {
            return false;
        }
        bytes.remove_prefix(length);
    }
    return true;
}

}  // namespace platform
