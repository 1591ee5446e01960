/*
 * Colours console text by setting attributes on the output handle rather than writing escape
 * bytes. create yields a writer only for a real console, the constructor reads the colours in
 * force, and reset_colors later goes back to them. Both colour setters end in apply, which flushes
 * the text before it changes the attributes.
 */
#include "runner/format/terminal/console/console_writer.hpp"

#include <array>

namespace runner {
namespace {

// Terminal colour numbers 0 to 7 swap red and blue against the console's bit order.
constexpr std::array<std::uint16_t, 8> CONSOLE_BITS = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::uint16_t console_color_bits(Color color) {
    const unsigned number = color_number(color);
    const auto intensity = static_cast<std::uint16_t>(number >= 8 ? 8 : 0);
    // Colour 9 gives 9 % 8 = 1, so 4, and with the intensity bit 12.
    return static_cast<std::uint16_t>(CONSOLE_BITS[number % 8] | intensity);
}

Color color_from_console_bits(std::uint16_t bits) {
    for (unsigned number = 0; number < 8; ++number) {
        // The table holds each value from 0 to 7 once, so a match is always found: bits 12 give
        // number 1 plus 8, colour 9.
        if (CONSOLE_BITS[number] == (bits & 7)) {
            return Color{number + ((bits & 8) != 0 ? 8 : 0)};
        }
    }
    return Color::WHITE;
}

std::unique_ptr<ConsoleWriter> ConsoleWriter::create(Writer& out, ConsoleApi& console) {
    const auto handle = console.std_output_handle();
    if (!handle || !console.console_mode(*handle)) {
        return nullptr;
    }
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<ConsoleWriter>(new ConsoleWriter(out, console, *handle));
}

ConsoleWriter::ConsoleWriter(Writer& out, ConsoleApi& console, ConsoleApi::Handle handle)
    : out_(out), console_(console), handle_(handle) {
    if (const auto attributes = console_.screen_buffer_attributes(handle_)) {
        default_foreground_ = color_from_console_bits(*attributes & 0xf);
        // The background sits in the next four bits: attributes 0x17 give foreground 7 and
        // background 4.
        default_background_ = color_from_console_bits((*attributes >> 4) & 0xf);
    }
}

IoResult ConsoleWriter::set_foreground(Color color) {
    // Only the sixteen console colours exist.
    if (color_number(color) >= 16) {
        return {};
    }
    return apply(color, default_background_);
}

IoResult ConsoleWriter::reset_colors() {
    return apply(default_foreground_, default_background_);
}

IoResult ConsoleWriter::apply(Color foreground, Color background) {
    // Pending text must keep the attributes it was written under.
    if (auto flushed = out_.flush(); !flushed) {
        return flushed;
    }
    // Foreground 1 and background 4 give 4 | 1 << 4 = 0x14.
    const auto attributes = static_cast<std::uint16_t>(console_color_bits(foreground) |
                                                       console_color_bits(background) << 4);
    if (!console_.set_text_attribute(handle_, attributes)) {
        return std::unexpected(IoError::other("Uncategorized"));
    }
    return {};
}

}  // namespace runner
