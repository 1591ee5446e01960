/*
 * Sends text to the terminal or the plain writer, and flushes what is already buffered before it
 * returns a write error.
 */
#include "runner/format/console/console_output.hpp"

#include "platform/propagate.hpp"

namespace runner::console {

IoResult ConsoleOutput::write_plain(std::string_view text) {
    return shown_up_to(target().write(text));
}

IoResult ConsoleOutput::write_colored(std::string_view word, Color color) {
    if (terminal_ == nullptr || !use_color_) {
        return write_plain(word);
    }
    // The lambda joins the three steps into one result, so a failure in any of them passes through
    // shown_up_to.
    return shown_up_to([&]() -> IoResult {
        RUNNER_RETURN_IF_ERROR(terminal_->set_foreground(color));
        RUNNER_RETURN_IF_ERROR(terminal_->write(word));
        return terminal_->reset_colors();
    }());
}

IoResult ConsoleOutput::shown_up_to(IoResult result) {
    if (!result) {
        RUNNER_RETURN_IF_ERROR(target().flush());
    }
    return result;
}

}  // namespace runner::console
