#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/unique_fd.hpp"
#include "runner/format/io_error.hpp"
#include "runner/format/writer.hpp"

namespace runner {

// The --logfile file: created, or emptied when it exists, and open until the end.
class LogFile final : public Writer {
  public:
    static std::expected<LogFile, IoError> create(const std::string& path);

    IoResult write(std::string_view bytes) override { return FdWriter(file_.get()).write(bytes); }
    IoResult flush() override { return {}; }

  private:
    explicit LogFile(platform::UniqueFd file) : file_(std::move(file)) {}

    platform::UniqueFd file_;
};

}  // namespace runner
