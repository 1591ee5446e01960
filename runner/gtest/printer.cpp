/*
 * Writes characters, strings, addresses and raw bytes in their printed forms. The quoted forms all
 * go through write_escaped, and the kind of escape it returns steers its caller: print_code_point
 * leaves out a hex code already shown, and print_quoted splits the literal. Hex digits are built
 * by hand, so the stream's formatting flags are never changed.
 */
#include "runner/gtest/printer.hpp"

#include <cstdio>
#include <utility>

namespace runner::gtest {
namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

// Digits come out lowest first and are put in front: 26 gives A, then 1, so "1A". The loop tests
// at its end so that 0 still gives "0".
std::string hex(unsigned long value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), HEX_DIGITS[value % 16]);
        value /= 16;
    } while (value != 0);
    return digits;
}

bool is_hex_digit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// How write_escaped wrote a character: as itself, as a backslash and a character, or as \x with
// hex digits.
enum class Escape { none, named, hex };

// Writes one character of a character or string literal; `quote` is the quote that needs a
// backslash there.
constexpr std::pair<char32_t, std::string_view> NAMED_ESCAPES[] = {
    {'\0', "\\0"}, {'\\', "\\\\"}, {'\a', "\\a"}, {'\b', "\\b"}, {'\f', "\\f"},
    {'\n', "\\n"}, {'\r', "\\r"},  {'\t', "\\t"}, {'\v', "\\v"}};

// The quote is escaped only when it is the one that delimits the literal, so an apostrophe stays
// bare in a string. Whatever lies outside printable ASCII and the table becomes a hex escape.
Escape write_escaped(char32_t c, char quote, std::ostream& out) {
    for (const auto& [code, text] : NAMED_ESCAPES) {
        if (c == code) {
            out << text;
            return Escape::named;
        }
    }
    if (c == static_cast<char32_t>(quote)) {
        out << '\\' << quote;
        return Escape::named;
    }
    if (c >= 0x20 && c < 0x7F) {
        out << static_cast<char>(c);
        return Escape::none;
    }
    out << "\\x" << hex(c);
    return Escape::hex;
}

// '{c}' and its code: decimal, and hex too unless the character is shown as a hex escape.
void print_code_point(char32_t code, std::string_view prefix, std::ostream& out) {
    if (code == 0) {
        out << prefix << "'\\0'";
        return;
    }
    out << prefix << '\'';
    const Escape escape = write_escaped(code, '\'', out);
    // 10 gives '\n' (10, 0xA), while 200 gives '\xC8' (200), its hex code being visible already.
    out << "' (" << static_cast<unsigned long>(code);
    if (escape != Escape::hex) {
        out << ", 0x" << hex(code);
    }
    out << ')';
}

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else {
            return false;
        }
        // The sequence is cut off by the end of the text.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs each length, indexed by length. It refuses overlong forms:
        // the bytes C0 80 decode to 0 in two bytes, below 0x80. The test below also refuses
        // surrogates and codes past 0x10FFFF.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

template <typename Char>
void print_quoted(std::basic_string_view<Char> text, std::string_view prefix, std::ostream& out) {
    out << prefix << '"';
    bool after_hex = false;
    for (const Char c : text) {
        // Goes through the unsigned type first: where char is signed, the byte E9 would otherwise
        // widen to FFFFFFE9 and print so.
        const auto code = static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(c));
        // A hex escape would swallow a hex digit after it: the literal is closed and reopened.
        if (after_hex && is_hex_digit(code)) {
            // The byte 01 followed by b is written "\x1" "b", since "\x1b" would read as one
            // character.
            out << "\" " << prefix << '"';
        }
        after_hex = write_escaped(code, '"', out) == Escape::hex;
    }
    out << '"';
}

}  // namespace

void print_char(unsigned char code, std::ostream& out) {
    print_code_point(code, "", out);
}

void print_wide_char(wchar_t code, std::ostream& out) {
    print_code_point(static_cast<char32_t>(code), "L", out);
}

void print_unicode_char(char32_t code, std::ostream& out) {
    std::string digits = hex(code);
    // At least four digits: 0x41 gives U+0041, and 0x1F600 keeps its five.
    if (digits.size() < 4) {
        digits.insert(0, 4 - digits.size(), '0');
    }
    out << "U+" << digits;
}

void print_string(std::string_view text, std::ostream& out) {
    print_quoted(text, "", out);
    bool wide = false;
    for (const char c : text) {
        // Pure ASCII is not repeated, as the quoted form already reads well; text that is not
        // valid UTF-8 shows only its escapes.
        wide = wide || static_cast<unsigned char>(c) >= 0x80;
    }
    // A text with UTF-8 beyond ASCII is shown once more as it reads.
    if (wide && is_valid_utf8(text)) {
        out << "\n    As Text: \"" << text << '"';
    }
}

void print_wide_string(std::wstring_view text, std::ostream& out) {
    print_quoted(text, "L", out);
}

void print_c_string(const char* text, std::ostream& out) {
    if (text == nullptr) {
        out << "NULL";
    } else {
        print_string(text, out);
    }
}

void print_c_string(const wchar_t* text, std::ostream& out) {
    if (text == nullptr) {
        out << "NULL";
    } else {
        print_wide_string(text, out);
    }
}

void print_address(const void* address, std::ostream& out) {
    // Handled apart because what %p writes for a null pointer differs between C libraries.
    if (address == nullptr) {
        out << "NULL";
        return;
    }
    // Room for "0x", two digits per byte and the NUL: 19 characters with 8-byte pointers.
    char digits[2 + 2 * sizeof(void*) + 1];
    std::snprintf(digits, sizeof(digits), "%p", address);
    out << digits;
}

// "<00-01 02-03 ...>": pairs of bytes joined by "-", pairs apart; an object of more than 131
// bytes shows its first 64 and its last 64 or so, from an even offset.
void print_bytes(const unsigned char* bytes, std::size_t size, std::ostream& out) {
    constexpr std::size_t WHOLE_UP_TO = 131;
    constexpr std::size_t CHUNK = 64;
    const auto chunk = [&](std::size_t start, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (i != 0) {
                out << (i % 2 == 0 ? ' ' : '-');
            }
            const unsigned char byte = bytes[start + i];
            out << HEX_DIGITS[byte >> 4] << HEX_DIGITS[byte & 0xF];
        }
    };
    out << size << "-byte object <";
    if (size <= WHOLE_UP_TO) {
        chunk(0, size);
    } else {
        chunk(0, CHUNK);
        out << " ... ";
        // Rounds the start of the tail up to an even offset, so its pairs line up with those of
        // the head. 132 bytes give 68 and a tail of 64; 133 give 70 and a tail of 63.
        const std::size_t tail = (size - CHUNK + 1) & ~std::size_t{1};
        chunk(tail, size - tail);
    }
    out << '>';
}

}  // namespace runner::gtest
