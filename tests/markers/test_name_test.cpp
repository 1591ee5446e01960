/*
 * Checks how a test's full name is made from the signature text that a compiler gives for a probe
 * function. The named namespaces before the probe are kept, anonymous ones are dropped, and the
 * test's name and any label follow. The work is tried both at compile time, where test_name needs
 * its length from test_name_length first, and at run time through write_name.
 */
#include "runner/markers/test_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using runner::markers::NameParts;

constexpr std::string_view GCC_NESTED = "constexpr const char* a::{anonymous}::c::probe()";
constexpr std::string_view CLANG_NESTED = "const char *a::(anonymous namespace)::c::probe()";
// The length is a template argument, so the same parts are given twice and must agree.
constexpr auto GCC_NAME =
    runner::markers::test_name<runner::markers::test_name_length({GCC_NESTED, "probe", "x", ""})>(
        {GCC_NESTED, "probe", "x", ""});
// A wrong name here stops the build.
static_assert(std::string_view(GCC_NAME.data(), GCC_NAME.size()) == "a::c::x");

// Joins the pieces that write_name hands to its callback. The probe's name is fixed, so each
// signature passed in must contain "probe()".
std::string name_of(std::string_view pretty, std::string_view name, std::string_view label = "") {
    std::string text;
    runner::markers::name_detail::write_name({pretty, "probe", name, label},
                                             [&text](std::string_view piece) { text += piece; });
    return text;
}

TEST(TestName, JoinsTheNamedNamespacesOfBothCompilersSpellings) {
    const struct {
        std::string_view pretty;
        std::string_view expected;
    } cases[] = {
        {"constexpr const char* probe()", "x"},
        {"const char *probe()", "x"},
        {"constexpr const char* parser::probe()", "parser::x"},
        {"const char *parser::probe()", "parser::x"},
        {GCC_NESTED, "a::c::x"},
        {CLANG_NESTED, "a::c::x"},
        {"constexpr const char* {anonymous}::probe()", "x"},
        {"const char *(anonymous namespace)::probe()", "x"},
        {"const char *a::b::(anonymous namespace)::probe()", "a::b::x"},
        // The probe's name may stand earlier in the text, not followed by its parameters.
        {"constexpr const char* probe_ns::probe()", "probe_ns::x"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(name_of(row.pretty, "x"), row.expected) << row.pretty;
    }
}

TEST(TestName, ACaseAddsItsLabel) {
    EXPECT_EQ(name_of("const char *parser::probe()", "doubles", "zero"), "parser::doubles::zero");
    EXPECT_EQ(name_of("const char *probe()", "doubles", "zero"), "doubles::zero");
}

TEST(TestName, LengthMatchesTheText) {
    constexpr NameParts parts{CLANG_NESTED, "probe", "doubles", "two"};
    constexpr auto text =
        runner::markers::test_name<runner::markers::test_name_length(parts)>(parts);
    // The view spans the whole array, 18 characters here, so a length that is off by one would
    // show as a difference.
    EXPECT_EQ(std::string_view(text.data(), text.size()), "a::c::doubles::two");
}

}  // namespace
