// TempDir() on the layer: each test's own directory, kept only when the test fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

void write_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

}  // namespace

TEST(Scratch, Passes) {
    const std::string directory = ::testing::TempDir();
    ASSERT_EQ(directory.back(), '/');
    EXPECT_EQ(directory, ::testing::TempDir());
    write_file(directory + "gone.txt");
    std::printf("passing in %s\n", directory.c_str());
}

TEST(Scratch, Fails) {
    const std::string directory = ::testing::TempDir();
    write_file(directory + "kept.txt");
    ADD_FAILURE() << "failing in " << directory;
}
