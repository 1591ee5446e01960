#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "runner/format/writer.hpp"

namespace terminal_test {

// A fresh directory under the system's temporary directory, removed again at the end.
class TempDir {
  public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Compiles terminfo source text with `tic -x` into `dir`; fails the test when tic fails.
void compile_description(const std::filesystem::path& dir, std::string_view source);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view bytes);

// Records every call in order; with fail_writes set, every write fails as a broken pipe.
class RecordingWriter final : public runner::Writer {
  public:
    runner::IoResult write(std::string_view bytes) override;
    runner::IoResult flush() override;
    std::string text;
    std::vector<std::string> events;
    bool fail_writes = false;
};

}  // namespace terminal_test
