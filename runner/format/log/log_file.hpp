#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/unique_fd.hpp"
#include "runner/format/writer.hpp"
#include "runner/report/io_error.hpp"

namespace runner {

// A file the run writes, the --logfile file or the JUnit file that Bazel reads: created, or
// emptied when it exists, and open until the end.
class LogFile final : public Writer, public PositionalWriter {
  public:
    static std::expected<LogFile, IoError> create(const std::string& path);

    IoResult write(std::string_view bytes) override { return FdWriter(file_.get()).write(bytes); }
    IoResult flush() override { return {}; }
    IoResult write_at(std::uint64_t offset, std::string_view bytes) override;

    // For the reports of hard ends, which write with system calls only.
    int fd() const { return file_.get(); }

  private:
    explicit LogFile(platform::UniqueFd file) : file_(std::move(file)) {}

    platform::UniqueFd file_;
};

}  // namespace runner
