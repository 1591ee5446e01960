// Every check below fails, and its report must name the line and column of the check's first
// character, on every compiler, also when the check spreads over several lines. Prints each
// position that differs and ends with status 1 if any did.

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runner/check.hpp"
#include "runner/runtime/panic.hpp"

namespace {

struct Case {
    unsigned line;
    unsigned column;
    void (*check)();
};

int returns() {
    return 1;
}

// The checks start in column 25 of the line that names __LINE__, unless a case says otherwise.
// clang-format off
const Case CASES[] = {
    {__LINE__, 25, [] { CHECK(1 + 1 == 3); }},
    {__LINE__, 25, [] { CHECK_EQ(1, 2); }},
    {__LINE__, 25, [] { CHECK_NE(1, 1); }},
    {__LINE__, 25, [] { CHECK_LT(2, 1); }},
    {__LINE__, 25, [] { CHECK_LE(2, 1); }},
    {__LINE__, 25, [] { CHECK_GT(1, 2); }},
    {__LINE__, 25, [] { CHECK_GE(1, 2); }},
    {__LINE__, 25, [] { CHECK_NEAR(1.0, 2.0, 0.5); }},
    {__LINE__, 25, [] { CHECK_THROWS(returns()); }},
    {__LINE__, 25, [] { CHECK_THROWS_AS(returns(), std::runtime_error); }},
    {__LINE__, 25, [] { CHECK_NOTHROW(throw std::runtime_error("thrown")); }},
    {__LINE__, 25, [] { CHECK_SOME(std::optional<int>()); }},
    {__LINE__, 25, [] { CHECK_SOME(std::optional<int>(), "message"); }},
    {__LINE__, 25, [] { PLATFORM_PANIC("direct"); }},
    {__LINE__, 36, [] { int x = 1; CHECK_EQ(x, 2); }},
    {__LINE__, 43, [] { const int value = CHECK_SOME(std::optional<int>()); static_cast<void>(value); }},
    {__LINE__, 25, [] { CHECK(
                            1 + 1 ==
                            3); }},
    {__LINE__, 25, [] { CHECK_EQ(
                            std::string("produced"),
                            "expected"); }},
    {__LINE__, 25, [] { CHECK_LT(2,
                                 1); }},
    {__LINE__, 25, [] { CHECK_NEAR(1.0,
                                   2.0,
                                   0.5); }},
    {__LINE__, 25, [] { CHECK_THROWS_AS(
                            returns(),
                            std::runtime_error); }},
    {__LINE__, 25, [] { CHECK_NOTHROW(
                            throw std::runtime_error("thrown")); }},
    {__LINE__, 25, [] { CHECK_SOME(
                            std::optional<int>(),
                            "message"); }},
    {__LINE__, 25, [] { PLATFORM_PANIC(
                            "direct"); }},
    {__LINE__, 43, [] { CHECK_CONTEXT(1); CHECK_GE(
                                                1,
                                                2); }},
};
// clang-format on

std::string reported;

}  // namespace

int main() {
    platform::set_panic_hook(
        [](const platform::PanicInfo& info) { reported = std::string(info.location); });
    int differing = 0;
    for (const Case& c : CASES) {
        reported = "(no report)";
        try {
            c.check();
        } catch (const platform::Panic&) {
        }
        const std::string expected =
            std::string(__FILE__) + ":" + std::to_string(c.line) + ":" + std::to_string(c.column);
        if (reported != expected) {
            std::printf("expected %s, reported %s\n", expected.c_str(), reported.c_str());
            ++differing;
        }
    }
    std::printf("%d of %zu positions differ\n", differing, sizeof CASES / sizeof CASES[0]);
    return differing == 0 ? 0 : 1;
}
