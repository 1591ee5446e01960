// With repeated_name_second.cpp: one full name in the unnamed namespaces of two files.
#include <gtest/gtest.h>

namespace {

TEST(Repeated, Name) {
    std::cout << "the first file's" << std::endl;
}

TEST(Repeated, Other) {}

}  // namespace
