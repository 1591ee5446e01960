#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runner/report/io_error.hpp"

namespace runner {

// Where report bytes go. The formats write only through this, so tests hand in a fake. A writer
// may hold what it is given until flush(); every format flushes once at the end of each event.
class Writer {
  public:
    virtual ~Writer() = default;
    virtual IoResult write(std::string_view bytes) = 0;
    virtual IoResult flush() = 0;
};

// A file written at offsets, so that a document can stay complete while it grows: what
// changes is written again in place.
class PositionalWriter {
  public:
    virtual ~PositionalWriter() = default;
    virtual IoResult write_at(std::uint64_t offset, std::string_view bytes) = 0;
};

// Terminal colour numbers: 0 to 7, and 8 to 15 for the bright forms; a terminal may know more.
enum class Color : unsigned {
    BLACK = 0,
    RED = 1,
    GREEN = 2,
    YELLOW = 3,
    BLUE = 4,
    MAGENTA = 5,
    CYAN = 6,
    WHITE = 7,
};

constexpr unsigned color_number(Color color) {
    return static_cast<unsigned>(color);
}

// The bright form, 8 to 15, of one of the eight colours.
constexpr Color bright(Color color) {
    return Color{color_number(color) + 8};
}

// A writer that can also change the foreground colour of what follows.
class TerminalWriter : public Writer {
  public:
    virtual IoResult set_foreground(Color color) = 0;
    virtual IoResult reset_colors() = 0;
};

// Plain bytes to a file descriptor, unbuffered: every write is one or more write(2) calls. On
// standard output and standard error, C stdio's stream is flushed first, so that a test's
// printf shows before the runner's next line when nothing captures it.
class FdWriter final : public Writer {
  public:
    explicit FdWriter(int fd) : fd_(fd) {}
    IoResult write(std::string_view bytes) override;
    IoResult flush() override { return {}; }

  private:
    int fd_;
};

// Holds what is written until flush(), then hands it all to `target` in one write, so that an
// event written in pieces reaches its destination in one write(2).
class BufferedWriter final : public Writer {
  public:
    explicit BufferedWriter(Writer& target) : target_(target) {}
    IoResult write(std::string_view bytes) override {
        pending_ += bytes;
        return {};
    }
    IoResult flush() override;

  private:
    Writer& target_;
    std::string pending_;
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
