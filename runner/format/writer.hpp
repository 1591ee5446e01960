#pragma once

#include <string>
#include <string_view>

#include "runner/format/io_error.hpp"

namespace runner {

// Where report bytes go. The formats write only through this, so tests hand in a fake.
class Writer {
  public:
    virtual ~Writer() = default;
    virtual IoResult write(std::string_view bytes) = 0;
    virtual IoResult flush() = 0;
};

// Terminal colour numbers: 0 to 7, and 8 to 15 for the bright forms.
enum Color : unsigned {
    COLOR_BLACK = 0,
    COLOR_RED = 1,
    COLOR_GREEN = 2,
    COLOR_YELLOW = 3,
    COLOR_BLUE = 4,
    COLOR_MAGENTA = 5,
    COLOR_CYAN = 6,
    COLOR_WHITE = 7,
};

// A writer that can also change the foreground colour of what follows.
class TerminalWriter : public Writer {
  public:
    virtual IoResult set_foreground(unsigned color) = 0;
    virtual IoResult reset_colors() = 0;
};

// Plain bytes to a file descriptor, unbuffered: every write is one or more write(2) calls.
class FdWriter final : public Writer {
  public:
    explicit FdWriter(int fd) : fd_(fd) {}
    IoResult write(std::string_view bytes) override;
    IoResult flush() override { return {}; }

  private:
    int fd_;
};

// Collects everything in memory; for tests and for formats that assemble a piece first.
class StringWriter final : public Writer {
  public:
    IoResult write(std::string_view bytes) override {
        text_ += bytes;
        return {};
    }
    IoResult flush() override { return {}; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

}  // namespace runner
