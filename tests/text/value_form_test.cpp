/*
 * Pins down the exact text that text_form gives for each kind of value, from numbers, characters
 * and pointers to containers, variants and user types. Containers apply the same rules to their
 * elements, so the later tests build on the scalar forms of the earlier ones. The types near the
 * end can each be printed in a different combination of ways, which shows the order of preference:
 * a TextForm specialisation, a stream printer, the built-in forms, the number of an enum, and
 * finally the type name.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "runner/text_form.hpp"

namespace {

using runner::text_form;

TEST(ValueForm, FloatingPointIsTheShortestTextThatReadsBack) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // A finite value always shows a decimal point or an exponent here, so 1.0 cannot be mistaken
    // for the integer 1. Negative zero keeps its sign, but NaN loses it.
    const std::pair<double, std::string> doubles[] = {
        {1.0, "1.0"},           {0.1, "0.1"},    {0.1 + 0.2, "0.30000000000000004"},
        {1e300, "1e+300"},      {1e16, "1e+16"}, {1e-7, "1e-07"},
        {123456.0, "123456.0"}, {-2.5, "-2.5"},  {0.0, "0.0"},
        {-0.0, "-0.0"},         {nan, "NaN"},    {-nan, "NaN"},
        {inf, "inf"},           {-inf, "-inf"},
    };
    for (const auto& [value, form] : doubles) {
        EXPECT_EQ(text_form(value), form);
    }
    EXPECT_EQ(text_form(0.1f), "0.1");  // a float's own shortest digits, not the double's
    EXPECT_EQ(text_form(3.0f), "3.0");
    EXPECT_EQ(text_form(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(text_form(1.5L), "1.5");
    EXPECT_EQ(text_form(-std::numeric_limits<long double>::infinity()), "-inf");
}

TEST(ValueForm, CharIsQuotedLikeOneCharacterOfAText) {
    // Only the single quote is escaped as a delimiter; a double quote stays bare. Bytes from 0x80
    // up are no complete UTF-8 character by themselves, so they appear as \x80 and not in the
    // braced form.
    const std::pair<char, std::string> chars[] = {
        {'a', "'a'"},
        {' ', "' '"},
        {'\'', R"('\'')"},
        {'"', R"('"')"},
        {'\\', R"('\\')"},
        {'\n', R"('\n')"},
        {'\t', R"('\t')"},
        {'\0', R"('\0')"},
        {'\x1b', R"('\u{1b}')"},
        {'\x7f', R"('\u{7f}')"},
        {'\x80', R"('\x80')"},
        {'\xff', R"('\xff')"},
    };
    for (const auto& [value, form] : chars) {
        EXPECT_EQ(text_form(value), form);
    }
    // Numbers of one byte stay numbers.
    EXPECT_EQ(text_form(std::int8_t{-3}), "-3");
    EXPECT_EQ(text_form(std::uint8_t{200}), "200");
}

void some_function() {}

TEST(ValueForm, PointersAreHexAddressesAndNullIsNamed) {
    int value = 0;
    char expected[32];
    // The address differs from run to run, so the expected text is taken from the C library's own
    // %p.
    std::snprintf(expected, sizeof expected, "%p", static_cast<void*>(&value));
    EXPECT_EQ(text_form(&value), expected);
    EXPECT_EQ(text_form(static_cast<const void*>(&value)), expected);
    EXPECT_EQ(text_form(static_cast<int*>(nullptr)), "null");
    EXPECT_EQ(text_form(nullptr), "null");
    EXPECT_EQ(text_form(&some_function).substr(0, 2), "0x");

    // Character pointers are texts.
    char buffer[] = "mutable";
    // Going through a char* tests the pointer form; passing buffer itself would hand over an
    // array.
    char* text = buffer;
    EXPECT_EQ(text_form(text), "\"mutable\"");
    EXPECT_EQ(text_form(static_cast<const char*>("say \"hi\"")), R"("say \"hi\"")");
    EXPECT_EQ(text_form(static_cast<const char*>(nullptr)), "null");
}

TEST(ValueForm, PairsAndTuplesAreParenthesised) {
    EXPECT_EQ(text_form(std::pair{1, std::string("one")}), "(1, \"one\")");
    EXPECT_EQ(text_form(std::tuple{'x', 2.0, true}), "('x', 2.0, true)");
    // The trailing comma tells a tuple of one apart from a value in parentheses.
    EXPECT_EQ(text_form(std::tuple{7}), "(7,)");
    EXPECT_EQ(text_form(std::tuple<>{}), "()");
    EXPECT_EQ(text_form(std::pair{std::pair{1, 2}, std::tuple{3}}), "((1, 2), (3,))");
}

TEST(ValueForm, RangesAreListsInIterationOrder) {
    const int numbers[] = {4, 5};
    const std::vector<int> vector = {1, 2, 3};
    EXPECT_EQ(text_form(std::array{1, 2, 3}), "[1, 2, 3]");
    EXPECT_EQ(text_form(std::span(vector).subspan(1)), "[2, 3]");
    EXPECT_EQ(text_form(std::deque<char>{'a', 'b'}), "['a', 'b']");
    EXPECT_EQ(text_form(std::list<std::string>{"x"}), "[\"x\"]");
    EXPECT_EQ(text_form(std::set<int>{3, 1, 2}), "[1, 2, 3]");
    EXPECT_EQ(text_form(numbers), "[4, 5]");
    EXPECT_EQ(text_form(std::array<int, 0>{}), "[]");
    // Iterating a vector<bool> yields proxy objects instead of real bools, and they still have to
    // print as true and false.
    EXPECT_EQ(text_form(std::vector<bool>{true, false}), "[true, false]");
    EXPECT_EQ(text_form(std::vector<std::pair<int, int>>{{1, 2}}), "[(1, 2)]");
}

TEST(ValueForm, MapsAreKeysAndValuesInBraces) {
    EXPECT_EQ(text_form(std::map<std::string, int>{{"b", 2}, {"a", 1}}), R"({"a": 1, "b": 2})");
    EXPECT_EQ(text_form(std::map<int, std::vector<int>>{}), "{}");
    // A multimap keeps both entries with key 1, in the order they were inserted.
    EXPECT_EQ(text_form(std::multimap<int, char>{{1, 'x'}, {1, 'y'}}), "{1: 'x', 1: 'y'}");
    // One entry only, because the iteration order of an unordered map is unspecified.
    EXPECT_EQ(text_form(std::unordered_map<int, bool>{{5, true}}), "{5: true}");
}

TEST(ValueForm, VariantsShowTheHeldAlternative) {
    using Value = std::variant<int, std::string, std::vector<int>>;
    // The held value prints just as it would outside the variant, with no index or type name
    // around it.
    EXPECT_EQ(text_form(Value(5)), "5");
    EXPECT_EQ(text_form(Value("five")), "\"five\"");
    EXPECT_EQ(text_form(Value(std::vector<int>{5})), "[5]");
}

TEST(ValueForm, ComposesThroughTheExistingForms) {
    EXPECT_EQ(text_form(std::optional<std::map<int, double>>(std::map<int, double>{{1, 0.5}})),
              "Some({1: 0.5})");
    EXPECT_EQ(text_form(std::vector<std::optional<char>>{'a', std::nullopt}), "[Some('a'), None]");
    EXPECT_EQ(text_form(std::vector<double>{1, 0.25}), "[1.0, 0.25]");
}

// A type printable both ways: the specialisation is chosen before the stream printer.
struct Money {
    std::int64_t cents;
};
// Integer division drops the cents, so 250 streams as $2. That differs clearly from the
// specialisation's "250 cents" and shows which of the two was used.
std::ostream& operator<<(std::ostream& stream, const Money& money) {
    return stream << "$" << money.cents / 100;
}

// Printable only through its stream printer, though it is also a range and a tuple-like pair.
struct Span2 : std::array<int, 2> {};
std::ostream& operator<<(std::ostream& stream, const Span2& span) {
    return stream << "Span2(" << span[0] << ".." << span[1] << ")";
}

enum class Color : std::uint8_t { red = 2, green = 7 };
// The underlying type is char, yet high must print as 104, the code of 'h', and not as a quoted
// character.
enum Level : char { low = 'l', high = 'h' };
enum Shade { dark = -1, light = 1 };
std::ostream& operator<<(std::ostream& stream, Shade shade) {
    return stream << (shade == dark ? "dark" : "light");
}

// Has neither a printer nor a specialisation, and is no range or enum, so only its type name is
// left to show.
struct Opaque {
    int hidden;
};

}  // namespace

// A specialisation has to be declared in a namespace enclosing the template, so the unnamed
// namespace is closed for it and reopened afterwards. It must also come before the first use of
// text_form with Money.
template <>
struct runner::TextForm<Money> {
    static std::string of(const Money& money) { return text_form(money.cents) + " cents"; }
};

namespace {

TEST(ValueFormOrder, SpecialisationThenStreamThenBuiltInThenNumberThenName) {
    EXPECT_EQ(text_form(Money{250}), "250 cents");
    EXPECT_EQ(runner::stream_form(Money{250}), "$2");
    EXPECT_EQ(text_form(Span2{{1, 2}}), "Span2(1..2)");
    // Elements go through the same order of preference: as a plain range, the inner value would
    // have printed as [3, 4].
    EXPECT_EQ(text_form(std::vector<Span2>{{{3, 4}}}), "[Span2(3..4)]");
    EXPECT_EQ(text_form(dark), "dark");
    EXPECT_EQ(text_form(Color::green), "7");
    EXPECT_EQ(text_form(high), "104");
    EXPECT_EQ(text_form(Opaque{1}), "<(anonymous namespace)::Opaque>");
    EXPECT_EQ(text_form(std::pair{Opaque{1}, 2}), "(<(anonymous namespace)::Opaque>, 2)");
}

TEST(ValueFormOrder, APathPrintsThroughItsStreamPrinterAndDoesNotRecurse) {
    // A path is a range of paths; only its printer gives it a form.
    EXPECT_EQ(text_form(std::filesystem::path("a/b")), "\"a/b\"");
}

}  // namespace
