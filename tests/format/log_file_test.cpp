/*
 * Writes through LogFile into a real temporary directory and reads the bytes back, then checks the
 * error returned for a path whose directory does not exist.
 */
#include "runner/format/log/log_file.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace runner {
namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string temporary_directory() {
    char pattern[] = "/tmp/log_file_test.XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // string literal.
    const char* made = ::mkdtemp(pattern);
    return made != nullptr ? made : "";
}

TEST(LogFile, CreatesOrEmptiesTheFileAndAppendsWrites) {
    const std::string dir = temporary_directory();
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/run.log";
    std::ofstream(path) << "old contents that must go\n";
    {
        auto log = LogFile::create(path);
        ASSERT_TRUE(log.has_value());
        // Reading before the first write shows that create itself empties the file.
        EXPECT_EQ(read_file(path), "");
        ASSERT_TRUE(log->write("ok a\n"));
        ASSERT_TRUE(log->write("failed b\n"));
    }
    EXPECT_EQ(read_file(path), "ok a\nfailed b\n");
    // rmdir accepts only an empty directory, so the file has to go first.
    std::remove(path.c_str());
    ::rmdir(dir.c_str());
}

TEST(LogFile, MissingDirectoryIsAnIoError) {
    const auto log = LogFile::create("/nonexistent-directory-for-log-test/run.log");
    ASSERT_FALSE(log.has_value());
    EXPECT_EQ(log.error().os_code, ENOENT);
    EXPECT_EQ(log.error().kind, "NotFound");
}

}  // namespace
}  // namespace runner
