// Failing assertions of every kind and printed values, built both against the runner's layer
// and against GoogleTest: the script compares the two programs' messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

bool is_even(int n) {
    return n % 2 == 0;
}

bool same(int a, int b) {
    return a == b;
}

::testing::AssertionResult is_positive(int n) {
    if (n > 0) {
        return ::testing::AssertionSuccess();
    }
    // EXPECT_TRUE shows this text in its message, so is_positive(-3) reports "-3 is not positive".
    return ::testing::AssertionFailure() << n << " is not positive";
}

::testing::AssertionResult both_small(const char* a_text, const char* b_text, int a, int b) {
    // EXPECT_PRED_FORMAT2 passes the arguments' source text before their values. For x = 1 and 12
    // the second test fails, and the message reads "x and 12 are not small".
    if (a < 10 && b < 10) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a_text << " and " << b_text << " are not small";
}

enum Plain { plain_a, plain_b = 7 };
enum class Scoped : short { x = 3 };
// No padding: the bytes of padding differ from build to build.
struct Pod {
    // Pod has no stream operator and no PrintTo, so the printer can only show its bytes.
    int a;
    short b;
    char c;
    char d;
};
struct Streamed {
    int v;
};
// The printer finds this by argument-dependent lookup, as it finds PrintTo below, so each must
// stay in the namespace of its type.
std::ostream& operator<<(std::ostream& out, const Streamed& value) {
    return out << "Streamed(" << value.v << ")";
}
struct Printed {
    int v;
};
void PrintTo(const Printed& value, std::ostream* out) {
    *out << "Printed " << value.v;
}
template <int N>
struct Bytes {
    unsigned char c[N];
};
template <int N>
Bytes<N> counting_bytes() {
    // Rising values make it visible which bytes a shortened dump leaves out. The largest size
    // used, 133, ends at 132 and still fits a byte.
    Bytes<N> bytes{};
    for (int i = 0; i < N; ++i) {
        bytes.c[i] = static_cast<unsigned char>(i);
    }
    return bytes;
}

}  // namespace

// The assertions here are meant to fail. They are EXPECTs, which do not leave the test, so one run
// yields the message of each; the few that hold, such as 3 == 3, must print nothing.
TEST(Equality, Values) {
    int one = 1;
    EXPECT_EQ(one, 2);
    EXPECT_EQ(3, 3);
    std::string text = "x";
    EXPECT_EQ(text, "y");
    EXPECT_EQ(one + 1, 2 + 1) << "streamed " << 5;
    // Both sides are literals whose text equals their value, unlike `one + 1`, where the message
    // also has to show the value.
    EXPECT_EQ(1, 2);
    std::vector<int> v{1, 2};
    std::vector<int> w{1, 3};
    EXPECT_EQ(v, w);
    // Built outside the assertion because the preprocessor would split a braced list at its
    // commas.
    std::map<int, std::string> m{{1, "a"}};
    std::map<int, std::string> n;
    EXPECT_EQ(m, n);
    char c = 'a';
    EXPECT_EQ(c, 'b');
    EXPECT_EQ(std::make_pair(1, true), std::make_pair(1, false));
}

TEST(Comparison, Relations) {
    EXPECT_NE(1, 1);
    EXPECT_LT(2, 1);
    EXPECT_LE(2, 1);
    EXPECT_GT(1, 2);
    EXPECT_GE(1, 2);
    std::string a = "abc";
    EXPECT_NE(a, "abc");
}

TEST(Boolean, Values) {
    bool flag = false;
    EXPECT_TRUE(flag);
    // flag is false, so !flag is true and this fails as well.
    EXPECT_FALSE(!flag);
    EXPECT_TRUE(flag) << "why";
    EXPECT_TRUE(is_positive(-3));
    EXPECT_FALSE(is_positive(4));
}

TEST(Strings, CStrings) {
    const char* ab = "ab";
    EXPECT_STREQ(ab, "cd");
    EXPECT_STRNE(ab, "ab");
    EXPECT_STRCASEEQ(ab, "CD");
    EXPECT_STRCASENE(ab, "AB");
    // A null pointer differs from any string and must be reported, not dereferenced.
    EXPECT_STREQ(nullptr, ab);
    EXPECT_STRCASEEQ("Same", "sAME");
}

// Values that print over several lines get GoogleTest's diff of their lines.
std::string numbered_lines(int count, int changed_first, int changed_second) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += i > 1 ? "\n" : "";
        // Lines count from 1, so a changed number of 0 leaves the text as it is. numbered_lines(4,
        // 2, 0) gives 1, X, 3, 4, without a final line break.
        text += i == changed_first || i == changed_second ? "X" : std::to_string(i);
    }
    return text;
}

TEST(Strings, LineDiffs) {
    const std::string three = "one\ntwo\nthree\n";
    EXPECT_EQ(three, "one\n2\nthree\n");
    EXPECT_EQ(std::string("x\ny"), "x");
    EXPECT_EQ(std::string("x"), "x\ny");
    EXPECT_EQ(std::string("a\nb\nc\nd"), std::string("a\nd"));
    EXPECT_EQ(std::string("a\nb"), std::string("b\na"));
    EXPECT_EQ(std::string("x\na"), std::string("a\ny"));
    EXPECT_EQ(std::string("a\nx"), std::string("y\na"));
    EXPECT_EQ(std::string("a\nb"), std::string(""));
    EXPECT_STREQ("a\nb", "a\nc");
    EXPECT_STRCASEEQ("a\nb", "a\nC");
    const std::vector<std::string> lists{"a\nb"};
    EXPECT_EQ(lists, std::vector<std::string>{"c"});
    // No diff: one line each, an escaped backslash, a line break at the very end.
    EXPECT_EQ(std::string("a\\nb"), std::string("a"));
    EXPECT_EQ(std::string("a\n"), std::string("a"));
    // Hunks of two lines of context, merged when fewer than four lines part them.
    for (int gap = 3; gap <= 4; ++gap) {
        SCOPED_TRACE(gap);
        EXPECT_EQ(numbered_lines(12, 0, 0), numbered_lines(12, 3, 4 + gap));
    }
    // Changes in the first and last line have context on one side only.
    EXPECT_EQ(numbered_lines(8, 0, 0), numbered_lines(8, 1, 8));
}

TEST(Strings, Wide) {
    const wchar_t* wide = L"wide";
    const wchar_t* none = nullptr;
    EXPECT_STREQ(wide, L"other");
    EXPECT_STRNE(wide, L"wide");
    EXPECT_STREQ(none, wide);
    EXPECT_STREQ(wide, nullptr);
    const std::wstring accented = L"x\u00e9y\u4e2d";
    EXPECT_EQ(accented, L"abc");
    EXPECT_EQ(accented, std::wstring(L"a\nb\tc\"d'\x01"));
    // One wide character where wchar_t has 32 bits, a surrogate pair where it has 16.
    EXPECT_EQ(std::wstring(L"\U0001F600"), L"");
    EXPECT_EQ(std::wstring(L"l1\nl2"), std::wstring(L"l1\nl3"));
    wchar_t letter = L'x';
    EXPECT_EQ(letter, L'y');
}

TEST(Floats, Near) {
    EXPECT_FLOAT_EQ(1.0f, 1.1f);
    EXPECT_DOUBLE_EQ(1.0, 1.1);
    // Holds, although == would not: the sum is one unit in the last place away from 0.3, and the
    // macro allows four.
    EXPECT_DOUBLE_EQ(0.1 + 0.2, 0.3);
    EXPECT_NEAR(1.0, 1.5, 0.1);
    EXPECT_NEAR(2.0, 2.05, 0.1);
}

TEST(Throws, Kinds) {
    EXPECT_THROW(is_even(1), std::runtime_error);
    // logic_error and runtime_error are siblings, so this is the case of a wrong type; the line
    // above is the case of no exception.
    EXPECT_THROW(throw std::logic_error("x"), std::runtime_error);
    EXPECT_ANY_THROW(is_even(2));
    EXPECT_NO_THROW(throw std::runtime_error("boom"));
    // An int has no what(), so the message cannot quote a text as it does for "boom".
    EXPECT_NO_THROW(throw 3);
    EXPECT_THROW(throw std::runtime_error("fits"), std::runtime_error);
}

TEST(Predicates, Kinds) {
    EXPECT_PRED1(is_even, 3);
    int x = 1;
    int y = 2;
    EXPECT_PRED2(same, x, y);
    EXPECT_PRED_FORMAT2(both_small, x, 12);
    EXPECT_PRED1(is_even, 4);
}

TEST(Failures, Explicit) {
    ADD_FAILURE() << "added";
    SUCCEED() << "nothing";
    // FAIL returns from the test, so it has to come last.
    FAIL() << "failed";
}

TEST(Failures, AssertReturns) {
    // Returns from the test, so the mismatch of 5 and 6 must not show up in the output.
    ASSERT_EQ(1, 2);
    EXPECT_EQ(5, 6);
}

TEST(Failures, Trace) {
    SCOPED_TRACE("outer");
    {
        // This trace ends with its block: the first failure carries both 42 and "outer", the
        // second only "outer".
        SCOPED_TRACE(42);
        EXPECT_EQ(1, 2);
    }
    EXPECT_EQ(3, 4);
}

TEST(Failures, HasFailure) {
    EXPECT_FALSE(HasFailure());
    ADD_FAILURE() << "first";
    // The order matters: HasFailure is false before ADD_FAILURE and true after it, while that
    // failure, being nonfatal, leaves HasFatalFailure false.
    EXPECT_TRUE(HasFailure()) << "after a failure";
    EXPECT_FALSE(HasFatalFailure());
}

TEST(Passing, Plain) {
    EXPECT_EQ(2, 2);
    ASSERT_TRUE(true);
}

// Variadic because braced arguments contain commas. The label is the argument's own source text,
// so a line reads like "1.0 / 3 => ..." with the printed value at the end.
#define SHOW(...) \
    std::printf("%s => %s\n", #__VA_ARGS__, ::testing::PrintToString(__VA_ARGS__).c_str())

TEST(Printer, Forms) {
    SHOW(0);
    SHOW(-5);
    SHOW(42u);
    SHOW(true);
    SHOW('a');
    SHOW('\n');
    SHOW('\0');
    SHOW('\'');
    SHOW(static_cast<char>(127));
    SHOW(static_cast<unsigned char>(200));
    SHOW(static_cast<signed char>(65));
    SHOW(L'a');
    SHOW(static_cast<wchar_t>(0x263A));
    SHOW(static_cast<char32_t>(0x263A));
    SHOW(1.0);
    SHOW(0.1);
    SHOW(1.0 / 3);
    SHOW(1e300);
    SHOW(123456789.0);
    SHOW(2.5f);
    SHOW(-0.0);
    SHOW("abc");
    SHOW(std::string("a\"b\\c\n\t\r\x01\x7f\x80"));
    // A \x escape takes all the hex digits that follow, so "\x01a" would be a single character.
    // The literal is split to keep the "a" apart, and the printer has to do the same in its
    // output.
    SHOW(
        std::string("\x01"
                    "a"
                    "\x02"
                    "g"));
    SHOW(std::string("caf\xc3\xa9"));
    SHOW(std::string_view("view"));
    SHOW(static_cast<const char*>(nullptr));
    SHOW(L"wide");
    SHOW(nullptr);
    SHOW(static_cast<int*>(nullptr));
    SHOW(plain_b);
    SHOW(Scoped::x);
    SHOW(Pod{1, 2, 'x', 'y'});
    SHOW(counting_bytes<3>());
    // This size and the next lie on either side of the length from which GoogleTest shortens a
    // dump of bytes.
    SHOW(counting_bytes<131>());
    SHOW(counting_bytes<133>());
    SHOW(Streamed{4});
    SHOW(Printed{5});
    SHOW(std::vector<int>{});
    SHOW(std::vector<int>{1, 2, 3});
    // More elements than GoogleTest prints of a container, so the end of the list is cut.
    SHOW(std::vector<int>(40, 1));
    SHOW(std::map<int, std::string>{{1, "a"}, {2, "b"}});
    // A set iterates in sorted order, so 1 is printed before 3.
    SHOW(std::set<int>{3, 1});
    SHOW(std::pair<int, bool>{1, false});
    SHOW(std::make_tuple(1, 2.5, std::string("s")));
    SHOW(std::tuple<>());
    SHOW(std::vector<std::vector<int>>{{1}, {2, 3}});
    SHOW(std::optional<int>(3));
    SHOW(std::optional<int>());
    // Elements of vector<bool> are proxy objects, not bool references.
    SHOW(std::vector<bool>{true, false});
    SHOW(std::vector<char>{'a'});
    SHOW(std::vector<std::string>{"x", "y"});
}

namespace {

void fails_fatally() {
    // Leaves only this function; its caller goes on unless it checks for the failure, as the
    // macros below do.
    ASSERT_EQ(1, 2) << "inner";
}

}  // namespace

TEST(Failures, NoFatalFailure) {
    EXPECT_FALSE(HasNonfatalFailure());
    EXPECT_NO_FATAL_FAILURE(fails_fatally());
    EXPECT_TRUE(HasFatalFailure());
    // Now true because EXPECT_NO_FATAL_FAILURE answered the helper's fatal failure with a nonfatal
    // one of its own.
    EXPECT_TRUE(HasNonfatalFailure());
    EXPECT_NO_FATAL_FAILURE(SUCCEED());
    ASSERT_NO_FATAL_FAILURE(fails_fatally()) << "stops here";
    ADD_FAILURE() << "not reached";
}
