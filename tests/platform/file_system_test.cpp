/*
 * Checks the file helpers against a real folder under /tmp that each test gets for itself. The
 * tests act through the platform functions and confirm the outcome with system calls or
 * path_exists(). The helpers return 0 on success and an errno value on failure, which the last
 * test relies on.
 */
#include "platform/file_system.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class FileSystem : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/file_system_test.XXXXXX";
        // mkdtemp() replaces the six X characters in place, so the pattern has to be a writable
        // array and is copied to folder_ afterwards.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    // rmdir() removes just an empty folder, so the file goes first and a test that creates other
    // names must delete them itself. Errors are ignored because some tests leave no file.
    void TearDown() override {
        ::unlink(path("file").c_str());
        ::rmdir(folder_.c_str());
    }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }

  private:
    std::string folder_;
};

TEST_F(FileSystem, TouchCreatesTheFileOrRenewsItsTimeAndKeepsItsBytes) {
    const std::string file = path("file");
    ASSERT_EQ(platform::touch_file(file.c_str()), 0);
    EXPECT_TRUE(platform::path_exists(file.c_str()));
    std::ofstream(file) << "kept";
    // One million seconds after the epoch is still January 1970, so a renewed time is certain to
    // be greater.
    const timespec long_ago[2] = {{1'000'000, 0}, {1'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), long_ago, 0), 0);
    ASSERT_EQ(platform::touch_file(file.c_str()), 0);
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_GT(status.st_mtim.tv_sec, 1'000'000);
    // The four bytes of "kept" are still there, so touching did not truncate the file.
    EXPECT_EQ(status.st_size, 4);
}

TEST_F(FileSystem, RemoveTakesTheFileAway) {
    const std::string file = path("file");
    ASSERT_EQ(platform::touch_file(file.c_str()), 0);
    EXPECT_EQ(platform::remove_file(file.c_str()), 0);
    EXPECT_FALSE(platform::path_exists(file.c_str()));
}

TEST_F(FileSystem, FailuresTellTheirErrno) {
    const std::string in_missing = path("missing/file");
    // The folder "missing" is not created, so even a call that makes files cannot succeed.
    EXPECT_EQ(platform::touch_file(in_missing.c_str()), ENOENT);
    EXPECT_EQ(platform::remove_file(path("file").c_str()), ENOENT);
    EXPECT_FALSE(platform::path_exists(in_missing.c_str()));
    std::string unique = in_missing + "-XXXXXX";
    EXPECT_EQ(platform::make_unique_directory(unique), ENOENT);
}

}  // namespace
