#pragma once

#include "runner/format/terminal/parameterized_string.hpp"
#include "runner/format/terminal/terminfo_description.hpp"
#include "runner/format/writer.hpp"

namespace runner::terminfo {

// Writes text and the colour strings of a terminal description into the wrapped writer.
class TerminfoWriter final : public TerminalWriter {
  public:
    TerminfoWriter(Writer& out, TerminfoDescription description);

    IoResult write(std::string_view bytes) override { return out_.write(bytes); }
    IoResult flush() override { return out_.flush(); }
    IoResult set_foreground(Color color) override;
    IoResult reset_colors() override;

    // `colors` when the description can set both foreground and background, else 0.
    unsigned color_count() const { return color_count_; }

  private:
    IoResult write_expansion(const std::string& capability, std::span<const Param> params);

    Writer& out_;
    TerminfoDescription description_;
    unsigned color_count_ = 0;
    StaticVariables statics_;
};

}  // namespace runner::terminfo
