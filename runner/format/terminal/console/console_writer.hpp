#pragma once

#include <memory>

#include "runner/format/terminal/console/console_api.hpp"
#include "runner/format/writer.hpp"

namespace runner {

// Colours by console attributes: no escape bytes go into the output stream.
class ConsoleWriter final : public TerminalWriter {
  public:
    // Absent when standard output is not a console.
    static std::unique_ptr<ConsoleWriter> create(Writer& out, ConsoleApi& console);

    IoResult write(std::string_view bytes) override { return out_.write(bytes); }
    IoResult flush() override { return out_.flush(); }
    IoResult set_foreground(Color color) override;
    IoResult reset_colors() override;

    Color default_foreground() const { return default_foreground_; }
    Color default_background() const { return default_background_; }

  private:
    ConsoleWriter(Writer& out, ConsoleApi& console, ConsoleApi::Handle handle);
    IoResult apply(Color foreground, Color background);

    Writer& out_;
    ConsoleApi& console_;
    ConsoleApi::Handle handle_;
    Color default_foreground_ = Color::WHITE;
    Color default_background_ = Color::BLACK;
};

// The attribute bits of colour 0 to 15 (red 4, green 2, blue 1, +8 bright), and back.
std::uint16_t console_color_bits(Color color);
Color color_from_console_bits(std::uint16_t bits);

}  // namespace runner
