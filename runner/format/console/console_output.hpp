#pragma once

#include <string_view>

#include "platform/propagate.hpp"
#include "runner/format/writer.hpp"
#include "runner/report/io_error.hpp"

namespace runner::console {

// The primitives of the console formats. The pieces of an event stay in the writer until the
// format flushes at the event's end, so an event reaches its destination in one write; the name
// part of a serial run is an event of its own and shows while its test runs, also through a pipe.
class ConsoleOutput {
  public:
    // With a terminal, all bytes go through it; `plain` is used only when `terminal` is null.
    ConsoleOutput(Writer& plain, TerminalWriter* terminal, bool use_color)
        : plain_(&plain), terminal_(terminal), use_color_(use_color) {}

    IoResult write_plain(std::string_view text);
    // Coloured only with a terminal and use_color; otherwise the same as write_plain.
    IoResult write_colored(std::string_view word, Color color);
    // Ends an event: hands on everything written since the last flush.
    IoResult flush() { return target().flush(); }
    // A whole event of plain text: written, then flushed.
    IoResult write_event(std::string_view text) {
        RUNNER_RETURN_IF_ERROR(write_plain(text));
        return flush();
    }

  private:
    Writer& target() { return terminal_ != nullptr ? *terminal_ : *plain_; }
    // An error in the middle of an event ends it; what the event wrote before the error still
    // goes out first, and an error sending that comes first.
    IoResult shown_up_to(IoResult result);

    Writer* plain_;
    TerminalWriter* terminal_;
    bool use_color_;
};

}  // namespace runner::console
