// Hand-kept tables that break the contract of test_main_static, chosen by TABLE_FAULT (null,
// unsorted, twice); without it, a valid table.
#include <array>
#include <cstdlib>
#include <span>
#include <string_view>

#include "runner/hard_end/startup.hpp"
#include "runner/runner.hpp"
#include "runner/table_check.hpp"
#include "runner/test_markers.hpp"

// The marker gives each test a descriptor named after it, alpha_descriptor here, whose address the
// tables below hold.
TC(alpha) {}

TC(beta) {}

TC(gamma) {}

static constexpr std::array<const runner::TestDescriptor*, 3> VALID = {
    &alpha_descriptor, &beta_descriptor, &gamma_descriptor};
static_assert(runner::is_valid_table(VALID));

// No static_assert covers this table or the two below, so their faults compile and come to light
// when the program runs.
static constexpr std::array<const runner::TestDescriptor*, 3> WITH_NULL = {
    &alpha_descriptor, nullptr, &gamma_descriptor};
static constexpr std::array<const runner::TestDescriptor*, 3> UNSORTED = {
    &alpha_descriptor, &gamma_descriptor, &beta_descriptor};
// The order is otherwise right, so the repeated name is the one fault.
static constexpr std::array<const runner::TestDescriptor*, 3> TWICE = {
    &alpha_descriptor, &beta_descriptor, &beta_descriptor};

// An unset variable is replaced first, because a string_view must not be built from a null
// pointer. Any unknown word selects VALID.
static std::span<const runner::TestDescriptor* const> chosen_table() {
    const char* fault = std::getenv("TABLE_FAULT");
    const std::string_view chosen = fault == nullptr ? "" : fault;
    if (chosen == "null") {
        return WITH_NULL;
    }
    if (chosen == "unsorted") {
        return UNSORTED;
    }
    if (chosen == "twice") {
        return TWICE;
    }
    return VALID;
}

static void fixture_main() {
    runner::test_main_static(chosen_table());
}

int main(int argc, char** argv) {
    return platform::start(argc, argv, &fixture_main);
}
