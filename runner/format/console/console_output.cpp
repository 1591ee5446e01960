#include "runner/format/console/console_output.hpp"

#include "platform/propagate.hpp"

namespace runner::console {

IoResult ConsoleOutput::write_plain(std::string_view text) {
    Writer& out = target();
    RETURN_IF_ERROR(out.write(text));
    return out.flush();
}

IoResult ConsoleOutput::write_colored(std::string_view word, Color color) {
    if (terminal_ == nullptr || !use_color_) {
        return write_plain(word);
    }
    RETURN_IF_ERROR(terminal_->set_foreground(color));
    RETURN_IF_ERROR(terminal_->write(word));
    RETURN_IF_ERROR(terminal_->reset_colors());
    return terminal_->flush();
}

}  // namespace runner::console
