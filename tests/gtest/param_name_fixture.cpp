// A value-parameterized suite whose name generator gives the name that PARAM_NAME_CASE picks,
// valid or not; without the variable it gives a valid one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string chosen_name() {
    const std::string names[] = {
        "Plain_name9", "",        "two words",   "tab\there",   "control\x01",
        "dash-ed",     "dot.ted", "caf\xc3\xa9", "invalid\xff", std::string("nul\0byte", 8)};
    const char* chosen = std::getenv("PARAM_NAME_CASE");
    return names[chosen != nullptr ? std::atoi(chosen) : 0];
}

class Named : public ::testing::TestWithParam<int> {};

TEST_P(Named, Runs) {
    EXPECT_EQ(GetParam(), 1);
}

}  // namespace

// clang-format off
INSTANTIATE_TEST_SUITE_P(Chosen, Named, ::testing::Values(1), [](const ::testing::TestParamInfo<int>&) { return chosen_name(); });
// clang-format on
