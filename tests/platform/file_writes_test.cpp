// Writes at an offset and the file's length: what completes the JUnit file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_length.hpp"
#include "platform/unique_fd.hpp"
#include "platform/write_at.hpp"

namespace {

// Reads up to 64 bytes from the start, so longer files would be cut. pread() leaves the file
// position alone, which the position check after it depends on. A failed read gives an empty
// string, as an empty file does.
std::string contents(int fd) {
    std::string bytes(64, '\0');
    const ssize_t count = ::pread(fd, bytes.data(), bytes.size(), 0);
    bytes.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    return bytes;
}

class FileWrites : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/file_writes_test.XXXXXX";
        // mkstemp() writes the chosen name into the array, which is then used to unlink it. The
        // file itself lives on, without a name, for as long as the descriptor is open.
        file_ = platform::UniqueFd(::mkstemp(pattern));
        ASSERT_TRUE(file_.valid());
        ::unlink(pattern);
    }

    platform::UniqueFd file_;
};

TEST_F(FileWrites, WritesAtTheOffsetAndLeavesThePosition) {
    ASSERT_EQ(platform::write_all_at(file_.get(), 0, "0123456789"), 0);
    // Replaces the bytes at offsets 4 and 5, "45", and keeps the rest.
    ASSERT_EQ(platform::write_all_at(file_.get(), 4, "ab"), 0);
    EXPECT_EQ(contents(file_.get()), "0123ab6789");
    // Still 0 after twelve bytes written, so neither write moved the shared position.
    EXPECT_EQ(::lseek(file_.get(), 0, SEEK_CUR), 0);
}

TEST_F(FileWrites, LengthCutsAndExtends) {
    ASSERT_EQ(platform::write_all_at(file_.get(), 0, "0123456789"), 0);
    ASSERT_EQ(platform::set_file_length(file_.get(), 3), 0);
    EXPECT_EQ(contents(file_.get()), "012");
    ASSERT_EQ(platform::set_file_length(file_.get(), 5), 0);
    // The explicit length 5 keeps the two zero bytes that the extension added; without it the
    // string would end after "012".
    EXPECT_EQ(contents(file_.get()), std::string("012\0\0", 5));
}

TEST_F(FileWrites, FailuresTellTheirErrno) {
    const platform::UniqueFd read_only(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(read_only.valid());
    EXPECT_EQ(platform::write_all_at(read_only.get(), 0, "x"), EBADF);
    // The same read-only descriptor gives a different error here than for a write, so callers
    // cannot expect a single errno for it.
    EXPECT_EQ(platform::set_file_length(read_only.get(), 0), EINVAL);
    EXPECT_EQ(platform::write_all_at(-1, 0, "x"), EBADF);
    EXPECT_EQ(platform::set_file_length(-1, 0), EBADF);
    // A pipe has no offsets.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const platform::UniqueFd read_end(ends[0]);
    const platform::UniqueFd write_end(ends[1]);
    EXPECT_EQ(platform::write_all_at(write_end.get(), 0, "x"), ESPIPE);
}

}  // namespace
