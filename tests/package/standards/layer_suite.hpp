// The part of the GoogleTest-style suite that every standard shares: a fixture, a parameterized
// and a typed test, and values printed through the layer's printer.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace shapes {

// EXPECT_EQ needs the equality operator to compare two points, and the printer needs the stream
// operator to show them, so a change to the fields touches both.
struct Point {
    int x;
    int y;
};

inline bool operator==(const Point& a, const Point& b) {
    return a.x == b.x && a.y == b.y;
}

inline std::ostream& operator<<(std::ostream& out, const Point& point) {
    return out << '(' << point.x << ", " << point.y << ')';
}

// Has no stream operator, so PrintTo is the one source of its text; without it the printer would
// fall back to showing raw bytes.
struct Colour {
    int code;
};

// Found by lookup in the argument's namespace, ahead of the built-in forms.
inline void PrintTo(const Colour& colour, std::ostream* out) {
    *out << "colour #" << colour.code;
}

}  // namespace shapes

class Polygon : public ::testing::Test {
  protected:
    void SetUp() override { corners_ = {{0, 0}, {2, 0}, {2, 2}}; }
    std::vector<shapes::Point> corners_;
};

TEST_F(Polygon, HasThreeCorners) {
    // ASSERT ends the test here on a wrong size, so back() is not reached on an empty vector.
    ASSERT_EQ(corners_.size(), 3u);
    EXPECT_EQ(corners_.back(), (shapes::Point{2, 2}));
}

class Square : public ::testing::TestWithParam<int> {};

TEST_P(Square, IsNeverNegative) {
    EXPECT_GE(GetParam() * GetParam(), 0);
}

// Makes three tests from the one body, whose products are 4, 0 and 9.
INSTANTIATE_TEST_SUITE_P(Signs, Square, ::testing::Values(-2, 0, 3));

template <typename T>
class Sized : public ::testing::Test {};

using SizedTypes = ::testing::Types<char, int, double>;
// Ties the type list to the suite and has to come before its TYPED_TEST bodies, which run once for
// each type.
TYPED_TEST_SUITE(Sized, SizedTypes);

TYPED_TEST(Sized, TakesAtLeastAByte) {
    EXPECT_GE(sizeof(TypeParam), 1u);
}

TEST(Printer, ShowsValuesAsGoogleTestDoes) {
    EXPECT_EQ(::testing::PrintToString(shapes::Point{1, 2}), "(1, 2)");
    EXPECT_EQ(::testing::PrintToString(shapes::Colour{7}), "colour #7");
    EXPECT_EQ(::testing::PrintToString(std::vector<int>{1, 2}), "{ 1, 2 }");
    EXPECT_EQ(::testing::PrintToString(std::make_tuple(1, std::string("a"))), "(1, \"a\")");
    EXPECT_EQ(::testing::PrintToString(std::optional<int>()), "(nullopt)");
    // A char prints as its character, then its decimal and hexadecimal code: 'a' is 97, or 0x61.
    EXPECT_EQ(::testing::PrintToString(std::map<int, char>{{1, 'a'}}), "{ (1, 'a' (97, 0x61)) }");
}

TEST(Assertions, CompareTextsAndNumbers) {
    EXPECT_STREQ("abc", std::string("abc").c_str());
    // The difference of 0.05 lies within the tolerance of 0.1.
    EXPECT_NEAR(1.0, 1.05, 0.1);
    EXPECT_DOUBLE_EQ(0.5, 1.0 / 2);
    EXPECT_THROW(throw 1, int);
    EXPECT_TRUE(true) << "never shown";
}

template <typename T>
class Zero : public ::testing::Test {};

// Unlike the typed suite above, this one has its types bound last: declare the suite, write its
// tests, register their names, then instantiate with a type list.
TYPED_TEST_SUITE_P(Zero);

TYPED_TEST_P(Zero, IsFalse) {
    EXPECT_FALSE(TypeParam(0));
}

// Has to name each TYPED_TEST_P of the suite, so a new test must be added here too.
REGISTER_TYPED_TEST_SUITE_P(Zero, IsFalse);

using ZeroTypes = ::testing::Types<int, long>;
INSTANTIATE_TYPED_TEST_SUITE_P(Numbers, Zero, ZeroTypes);
