// The runner's own API at C++20: every marker, check, expectation, fixture, shared resource and
// modifier, and the platform's thread and panic.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/thread.hpp"
#include "runner/temp_dir.hpp"
#include "runner/test.hpp"
#include "runner/test_property.hpp"

static_assert(__cplusplus == 202002L);

namespace {

// Takes exactly the characters '0' to '9' and throws for others; '7' - '0' gives 7, while 'x' and
// '-' serve the throwing checks.
int parse_digit(char c) {
    if (c < '0' || c > '9') {
        throw std::invalid_argument("not a digit");
    }
    return c - '0';
}

class Counter {
  public:
    int next() { return ++value_; }

  private:
    // Atomic, so calls of next() from tests on different threads get distinct values. The first
    // call gives 1, which is why users can check for a value above 0 whatever their order.
    std::atomic<int> value_{0};
};

// The constructor and tear_down() bracket the test body: the text starts as "made", and the body
// has to leave it as "used" or the check in tear_down() fails.
class Scratch {
  protected:
    Scratch() : text("made") {}
    void tear_down() { CHECK_EQ(text, "used"); }

    std::string text;
};

}  // namespace

namespace checks {

TC(every_check_passes) {
    CHECK(1 + 1 == 2);
    CHECK_EQ(2 * 2, 4);
    CHECK_NE(1, 2);
    CHECK_LT(1, 2);
    CHECK_LE(2, 2);
    CHECK_GT(3, 2);
    CHECK_GE(3, 3);
    CHECK_NEAR(1.0, 1.05, 0.1);
    CHECK_THROWS(parse_digit('x'));
    CHECK_THROWS_AS(parse_digit('x'), std::invalid_argument);
    CHECK_NOTHROW(parse_digit('7'));
    // The check is also an expression that yields the optional's value, here 7.
    const int seven = CHECK_SOME(std::optional<int>(7));
    CHECK_EQ(seven, 7);
    CHECK_CONTEXT(seven);
}

TC(every_expectation_passes) {
    EXPECT(true);
    EXPECT_EQ(1, 1);
    EXPECT_NE(1, 2);
    EXPECT_LT(1, 2);
    EXPECT_LE(1, 1);
    EXPECT_GT(2, 1);
    EXPECT_GE(2, 2);
    EXPECT_NEAR(2.0, 2.01, 0.1);
    EXPECT_THROWS(parse_digit('-'));
    EXPECT_THROWS_AS(parse_digit('-'), std::invalid_argument);
    EXPECT_NOTHROW(parse_digit('0'));
}

}  // namespace checks

TC(panics_as_expected, should_panic("empty input")) {
    platform::panic("empty input");
}
TC(panics_at_all, should_panic()) {
    platform::panic("anything");
}
// The body would fail if it ran, so this test shows that the marker keeps it from running.
TC(needs_a_server, ignore("no server here")) {
    CHECK(false);
}
TC(labelled, labels("fast", "unit"), timeout(60)) {
    runner::record_property("kind", "labelled");
}
TC(alone, exclusive()) {
    CHECK_EQ(runner::shared<Counter>().next() > 0, true);
}
TC(skips_itself) {
    runner::skip("not today");
}
TC(writes_its_scratch) {
    const std::filesystem::path directory = runner::temp_dir();
    CHECK(std::filesystem::is_directory(directory));
}
TC(counts_shared) {
    // Another test may have advanced the counter already, so an exact value would depend on the
    // run order.
    CHECK_GT(runner::shared<Counter>().next(), 0);
}
TC(joins_its_thread) {
    platform::SpawnResult spawned =
        platform::spawn_thread("helper", platform::min_stack_size(), [] { CHECK(true); });
    CHECK(spawned.has_value());
    // The result is false for a body that ends normally.
    CHECK_EQ(spawned->join(), false);
}

// Parameters come first, then each case as a name followed by its arguments: the case two runs
// with input 2 and expects 4.
TC_CASES(doubles, (int input, int expected), (zero, 0, 0), (two, 2, 4)) {
    CHECK_EQ(input * 2, expected);
}

// Runs the body once per named type, with T standing for it. The smallest, std::int32_t, has
// exactly the 4 bytes required.
TC_TYPES(sizes, T, (i32, std::int32_t), (pair, std::pair<int, int>)) {
    CHECK(sizeof(T) >= 4);
}

TC_WITH(Scratch, uses_the_fixture) {
    CHECK_EQ(text, "made");
    // Satisfies the fixture's tear_down(), which rejects the initial text.
    text = "used";
}

BM(adds) {
    bencher.iter([] { return 1 + 2; });
}
