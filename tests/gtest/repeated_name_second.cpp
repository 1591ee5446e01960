// With repeated_name_first.cpp: one full name in the unnamed namespaces of two files.
#include <gtest/gtest.h>

namespace {

TEST(Repeated, Name) {
    std::cout << "the second file's" << std::endl;
}

}  // namespace
