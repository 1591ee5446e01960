#include "runner/format/console/console_output.hpp"

namespace runner {

IoResult ConsoleOutput::write_plain(std::string_view text) {
    Writer& out = target();
    if (auto written = out.write(text); !written) {
        return written;
    }
    return out.flush();
}

IoResult ConsoleOutput::write_colored(std::string_view word, unsigned color) {
    if (terminal_ == nullptr || !use_color_) {
        return write_plain(word);
    }
    if (auto set = terminal_->set_foreground(color); !set) {
        return set;
    }
    if (auto written = terminal_->write(word); !written) {
        return written;
    }
    if (auto reset = terminal_->reset_colors(); !reset) {
        return reset;
    }
    return terminal_->flush();
}

}  // namespace runner
