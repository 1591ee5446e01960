#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "runner/format/io_error.hpp"
#include "runner/format/writer.hpp"

namespace runner {

// The --logfile file: created, or emptied when it exists, and open until the end.
class LogFile final : public Writer {
  public:
    static std::expected<LogFile, IoError> create(const std::string& path);

    LogFile(LogFile&& other) noexcept : fd_(other.fd_), out_(other.fd_) { other.fd_ = -1; }
    LogFile& operator=(LogFile&&) = delete;
    LogFile(const LogFile&) = delete;
    ~LogFile();

    IoResult write(std::string_view bytes) override { return out_.write(bytes); }
    IoResult flush() override { return out_.flush(); }

  private:
    explicit LogFile(int fd) : fd_(fd), out_(fd) {}
    // Owned here and closed at the end; out_ only writes to it.
    int fd_;
    FdWriter out_;
};

}  // namespace runner
