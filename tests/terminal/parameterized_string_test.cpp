/*
 * Tests the expansion of parameterized capability strings, a small stack language in which %p
 * pushes a parameter and later operators pop it. Numeric cases run through both the runner's
 * expander and ncurses and must give the same bytes, first on handwritten strings and then on
 * descriptions installed on the machine. Fixed expectations cover text parameters, variables,
 * wrapping arithmetic, malformed input and the limit on output size. The helpers expand_ok() and
 * expand_fails() start each expansion with empty static variables, so cases cannot influence one
 * another; the test of persistence calls the expander directly.
 */
#include "runner/format/terminal/parameterized_string.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "ncurses_oracle.hpp"
#include "runner/format/terminal/terminfo_parser.hpp"
#include "terminal_test_support.hpp"

namespace {

using runner::terminfo::expand_parameterized;
using runner::terminfo::ExpandFailure;
using runner::terminfo::Param;
using runner::terminfo::StaticVariables;

std::string expand_ok(std::string_view capability, std::vector<Param> params = {}) {
    StaticVariables statics;
    auto result = expand_parameterized(capability, params, statics);
    if (const auto* failure = std::get_if<ExpandFailure>(&result)) {
        // ADD_FAILURE does not end the test, so the empty string goes back to the caller and the
        // remaining cases still run.
        ADD_FAILURE() << "expansion of " << capability << " failed: " << failure->reason;
        return {};
    }
    return std::get<std::string>(result);
}

bool expand_fails(std::string_view capability, std::vector<Param> params = {}) {
    StaticVariables statics;
    return std::holds_alternative<ExpandFailure>(expand_parameterized(capability, params, statics));
}

std::vector<Param> numbers(std::initializer_list<int> values) {
    std::vector<Param> params;
    for (const int v : values) {
        params.emplace_back(std::int32_t{v});
    }
    return params;
}

// Numeric capabilities, each expanded by us and by ncurses with the same parameters.
struct OracleCase {
    const char* capability;
    // Cases that list fewer values have the rest filled with zero, so both sides receive nine
    // numbers.
    std::array<int, 9> params;
};

// GoogleTest finds this overload by argument lookup and prints the capability for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const OracleCase& c, std::ostream* out) {
    *out << '"' << c.capability << '"';
}

class AgreesWithTiparm : public testing::TestWithParam<OracleCase> {};

TEST_P(AgreesWithTiparm, SameBytes) {
    const auto& c = GetParam();
    std::vector<Param> params;
    for (const int p : c.params) {
        params.emplace_back(std::int32_t{p});
    }
    EXPECT_EQ(expand_ok(c.capability, params), oracle::tiparm(c.capability, c.params))
        << c.capability;
}

// Some results worked out: 17 and 5 give 22, 12, 85, 3 and 2, the second value popped being the
// left operand. For 51, 1000 * 51 / 255 prints 200. %i raises the first two parameters, so {4, 9}
// prints 5;10. Pushing %p9 down to %p1 prints 123456789, because the last value pushed is popped
// first. The four nested conditionals give [both], [only1], [only2] and [none].
INSTANTIATE_TEST_SUITE_P(
    Expansion, AgreesWithTiparm,
    testing::Values(OracleCase{"plain text, 100%% sure", {}}, OracleCase{"\x1b[3%p1%dm", {5}},
                    OracleCase{"%p1%d|%p1%5d|%p1%:-5d|%p1%05d|%p1%.3d|%p1% d|%p1%:-#6x|", {42}},
                    OracleCase{"%p1%d|%p1%5d|%p1%:-5d|%p1%05d|%p1%.3d|%p1% d", {-42}},
                    OracleCase{"%p1%o|%p1%#o|%p1%x|%p1%#x|%p1%X|%p1%#X|%p1%2.2X|%p1%#8.4x", {255}},
                    OracleCase{"%p1%x|%p1%o|%p1%X", {-1}}, OracleCase{"%p1%.0d|%p1%#x|%p1%#o", {0}},
                    OracleCase{"%p1%p2%+%d %p1%p2%-%d %p1%p2%*%d %p1%p2%/%d %p1%p2%m%d", {17, 5}},
                    OracleCase{"%p1%p2%/%d %p1%p2%m%d", {-17, 5}},
                    OracleCase{"%p1%p2%&%d %p1%p2%|%d %p1%p2%^%d %p1%~%d %p1%!%d %p2%!%d", {12, 0}},
                    OracleCase{"%p1%p2%=%d%p1%p2%>%d%p1%p2%<%d%p1%p2%A%d%p1%p2%O%d", {3, 7}},
                    OracleCase{"%p1%p2%=%d%p1%p2%>%d%p1%p2%<%d%p1%p2%A%d%p1%p2%O%d", {0, 0}},
                    OracleCase{"%{1000}%p1%*%{255}%/%d;%'A'%d;%'%'%c", {51}},
                    OracleCase{"%p1%c%p2%c", {'x', 'y'}}, OracleCase{"\x1b[%i%p1%d;%p2%dH", {4, 9}},
                    OracleCase{"%p1%PA%p2%Pz%gz%gA%+%d", {30, 12}},
                    OracleCase{"%?%p1%t1%e0%;", {1}}, OracleCase{"%?%p1%t1%e0%;", {0}},
                    OracleCase{"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%e%p1%{3}%=%tthree%eother%;", {1}},
                    OracleCase{"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%e%p1%{3}%=%tthree%eother%;", {2}},
                    OracleCase{"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%e%p1%{3}%=%tthree%eother%;", {3}},
                    OracleCase{"%?%p1%{1}%=%tone%e%p1%{2}%=%ttwo%e%p1%{3}%=%tthree%eother%;", {9}},
                    OracleCase{"%?%p1%t[%?%p2%tboth%eonly1%;]%e[%?%p2%tonly2%enone%;]%;", {1, 1}},
                    OracleCase{"%?%p1%t[%?%p2%tboth%eonly1%;]%e[%?%p2%tonly2%enone%;]%;", {1, 0}},
                    OracleCase{"%?%p1%t[%?%p2%tboth%eonly1%;]%e[%?%p2%tonly2%enone%;]%;", {0, 1}},
                    OracleCase{"%?%p1%t[%?%p2%tboth%eonly1%;]%e[%?%p2%tonly2%enone%;]%;", {0, 0}},
                    OracleCase{"%p9%p8%p7%p6%p5%p4%p3%p2%p1%d%d%d%d%d%d%d%d%d",
                               {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                    OracleCase{"$<5>padding stays%p1%d", {1}}));

// The colour strings of real descriptions, for every colour they offer.
TEST(ExpansionOfRealDescriptions, AgreesWithTiparm) {
    for (const char* path : {"/lib/terminfo/x/xterm-256color", "/lib/terminfo/x/xterm",
                             "/lib/terminfo/l/linux", "/lib/terminfo/v/vt100"}) {
        // A description that the machine lacks is skipped, so the test does not depend on which
        // ones are installed.
        if (!std::filesystem::exists(path)) {
            continue;
        }
        const auto description = runner::terminfo::parse_terminfo(terminal_test::read_file(path));
        ASSERT_TRUE(description.has_value()) << path;
        for (const char* cap : {"setaf", "setab", "setf", "setb"}) {
            const std::string* capability = description->string(cap);
            if (capability == nullptr) {
                continue;
            }
            // Eight colours are tried when a description has colour strings but no count.
            const int count = description->number("colors").value_or(8);
            for (int color = 0; color < count; ++color) {
                // Our side gets a single parameter while ncurses gets eight further zeros; the
                // results can agree because missing parameters count as zero.
                EXPECT_EQ(expand_ok(*capability, numbers({color})),
                          oracle::tiparm(*capability, {color}))
                    << path << " " << cap << " " << color;
            }
        }
        for (const char* cap : {"sgr0", "sgr", "op", "cup", "csr", "initc"}) {
            if (const std::string* capability = description->string(cap)) {
                // One set serves strings of different arity: cup uses the first two values, while
                // sgr reads nine on/off switches, of which the sixth and eighth are off here.
                const std::array<int, 9> params = {1, 2, 300, 400, 500, 0, 1, 0, 1};
                EXPECT_EQ(expand_ok(*capability, {params.begin(), params.end()}),
                          oracle::tiparm(*capability, params))
                    << path << " " << cap;
            }
        }
    }
}

TEST(Expansion, TextParameters) {
    const std::vector<Param> params = {std::string("hello"), std::int32_t{3}};
    // %l replaces the text on the stack by its length, 5 for "hello". A precision cuts text, so
    // %.2s leaves "he".
    EXPECT_EQ(expand_ok("[%p1%s][%p1%8s][%p1%:-8s][%p1%.2s][%p1%l%d]", params),
              "[hello][   hello][hello   ][he][5]");
    // %i counts numbers only; a text parameter stays as it is.
    EXPECT_EQ(expand_ok("%i%p1%s%p2%d", params), "hello4");
    // A variable can hold text as well as a number.
    EXPECT_EQ(expand_ok("%p1%Pa%ga%s", params), "hello");
}

// After ':' the flags '-' and '+' of printf are flags, not operators.
TEST(Expansion, ColonFlags) {
    // In the last field the space flag reserves a sign column and '-' pads on the right, so 42 in
    // width 4 has a blank on each side.
    EXPECT_EQ(expand_ok("[%p1%:+d][%p1%:+5d][%p1%:-+5d][%p1%:- 4d]", numbers({42})),
              "[+42][  +42][+42  ][ 42 ]");
    EXPECT_EQ(expand_ok("[%p1%:+d]", numbers({-42})), "[-42]");
}

TEST(Expansion, MissingParametersAreZero) {
    // Nothing is passed, yet %p1 and %p9 still push a zero.
    EXPECT_EQ(expand_ok("%p1%d,%p9%d"), "0,0");
    // Variables that were never set read as zero, whether dynamic (a) or static (Z).
    EXPECT_EQ(expand_ok("%ga%d%gZ%d"), "00");
}

TEST(Expansion, StaticVariablesPersistAndDynamicOnesDoNot) {
    StaticVariables statics;
    const auto params = numbers({7});
    EXPECT_EQ(std::get<std::string>(expand_parameterized("%p1%PQ%p1%Pq", params, statics)), "");
    // Both calls share statics, so the uppercase Q still holds 7. The lowercase q lived only for
    // the first call and reads 0.
    EXPECT_EQ(std::get<std::string>(expand_parameterized("%gQ%d/%gq%d", {}, statics)), "7/0");
    StaticVariables fresh;
    EXPECT_EQ(std::get<std::string>(expand_parameterized("%gQ%d", {}, fresh)), "0");
}

TEST(Expansion, WrapsInsteadOfOverflowing) {
    EXPECT_EQ(expand_ok("%{2147483647}%{1}%+%d"), "-2147483648");
    EXPECT_EQ(expand_ok("%p1%{1}%-%d", numbers({INT32_MIN})), "2147483647");
    // INT32_MIN / -1 does not fit in 32 bits and is undefined behaviour in C++, so the expander
    // has to handle it apart. The expected quotient wraps back to INT32_MIN, with remainder 0.
    EXPECT_EQ(expand_ok("%p1%p2%/%d,%p1%p2%m%d", numbers({INT32_MIN, -1})), "-2147483648,0");
    EXPECT_EQ(expand_ok("%p1%d", numbers({INT32_MIN})), "-2147483648");
}

TEST(Expansion, UnterminatedConditionalEndsWithTheString) {
    EXPECT_EQ(expand_ok("a%?%p1%tb", numbers({1})), "ab");
    // A false condition skips to the end of the string when neither %e nor %; follows.
    EXPECT_EQ(expand_ok("a%?%p1%tb", numbers({0})), "a");
    EXPECT_EQ(expand_ok("a%?%p1%tb%ec", numbers({0})), "ac");
}

TEST(Expansion, Failures) {
    struct Case {
        const char* capability;
        std::vector<Param> params;
    };
    // The cases cover cut-off operators, bad parameter and variable names, constants that are
    // empty, unclosed or too large, pops from an empty stack, operands of the wrong type, division
    // by zero and oversized widths. Passing a parameter does not push it, so "%l" fails although
    // one is given. In "%p1%-d" the '-' without ':' is a subtraction that finds one operand. The
    // last case passes ten parameters, one more than %p1 to %p9 can name.
    const Case cases[] = {
        {"%", {}},
        {"abc%", {}},
        {"%p0", {}},
        {"%p", {}},
        {"%Pa", {}},
        {"%P1", numbers({1})},
        {"%g!", {}},
        {"%Q", {}},
        {"%{12", {}},
        {"%{}", {}},
        {"%{99999999999}", {}},
        {"%'a", {}},
        {"%'ab'", {}},
        {"%d", {}},
        {"%c", {}},
        {"%p1%+", numbers({1})},
        {"%t", {}},
        {"%!", {}},
        {"%l", numbers({1})},
        {"%p1%s", numbers({1})},
        {"%p1%d", {std::string("text")}},
        {"%p1%{0}%/%d", numbers({1})},
        {"%p1%{0}%m%d", numbers({1})},
        {"%p1%5q", numbers({1})},
        {"%p1%99999d", numbers({1})},
        {"%p1%.99999d", numbers({1})},
        {"%p1%-d", numbers({1})},
        // Also in a branch that does not run: the whole string must be well formed.
        {"%?%{0}%t%Q%;", {}},
        {"%d", numbers({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(expand_fails(c.capability, c.params)) << c.capability;
    }
}

TEST(Expansion, OutputIsBounded) {
    std::string capability;
    for (int i = 0; i < 40; ++i) {
        capability += "%p1%4000d";
    }
    // Forty fields of 4000 characters would make 160000, which is over the limit, although each
    // field alone is accepted, as the next line shows.
    EXPECT_TRUE(expand_fails(capability, numbers({1})));
    EXPECT_EQ(expand_ok("%p1%4000d", numbers({1})).size(), 4000u);
}

}  // namespace
