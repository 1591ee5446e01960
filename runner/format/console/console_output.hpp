#pragma once

#include <string_view>

#include "runner/format/io_error.hpp"
#include "runner/format/writer.hpp"

namespace runner::console {

// The two primitives of the console formats. Every piece is flushed as soon as it is written,
// so partial lines show while tests are still running, also through a pipe.
class ConsoleOutput {
  public:
    // With a terminal, all bytes go through it; `plain` is used only when `terminal` is null.
    ConsoleOutput(Writer& plain, TerminalWriter* terminal, bool use_color)
        : plain_(&plain), terminal_(terminal), use_color_(use_color) {}

    IoResult write_plain(std::string_view text);
    // Coloured only with a terminal and use_color; otherwise the same as write_plain.
    IoResult write_colored(std::string_view word, Color color);

  private:
    Writer& target() { return terminal_ != nullptr ? *terminal_ : *plain_; }

    Writer* plain_;
    TerminalWriter* terminal_;
    bool use_color_;
};

}  // namespace runner::console
