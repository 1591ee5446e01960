/*
 * Supplies the file and output helpers that the terminal tests share: temporary directories,
 * descriptions compiled by the external tic program, whole-file reads and writes, and a writer
 * that records what it is given.
 */
#include "terminal_test_support.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace terminal_test {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "terminal-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern then
    // holds the real name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ignored);
}

void compile_description(const std::filesystem::path& dir, std::string_view source) {
    const auto source_path = dir / "description.src";
    // write_file() also creates dir when it does not exist yet.
    write_file(source_path, source);
    const std::string command =
        "tic -x -o '" + dir.string() + "' '" + source_path.string() + "' 2>/dev/null";
    // ASSERT_EQ returns from this function alone, so the calling test continues after the failure.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::filesystem::remove(source_path);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened yields an empty string.
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

runner::IoResult RecordingWriter::write(std::string_view bytes) {
    // A failed write returns before recording, so text and events hold accepted bytes only.
    if (fail_writes) {
        return std::unexpected(runner::IoError::from_errno(EPIPE));
    }
    text += bytes;
    events.push_back("write:" + std::string(bytes));
    return {};
}

runner::IoResult RecordingWriter::flush() {
    events.emplace_back("flush");
    return {};
}

}  // namespace terminal_test
