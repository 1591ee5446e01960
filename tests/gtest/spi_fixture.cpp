// Assertions on failures, passing and failing on purpose, for the layer and GoogleTest alike.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

void fail_fatally(const char* why) {
    FAIL() << why;
}

void expect_positive(int value) {
    EXPECT_GT(value, 0) << "for a count";
}

// Failures of several lines: an assertion written in the statement itself takes the line of the
// assertion on failures on the layer.
void fail_twice() {
    ADD_FAILURE() << "first";
    ADD_FAILURE() << "second";
}

void fail_both_ways() {
    ADD_FAILURE() << "nonfatal";
    FAIL() << "fatal";
}

void fail_in_step(int step) {
    SCOPED_TRACE(::testing::Message() << "step " << step);
    ADD_FAILURE() << "broken";
}

}  // namespace

TEST(Caught, OneOfEachKind) {
    EXPECT_NONFATAL_FAILURE(ADD_FAILURE() << "a broken count", "broken");
    EXPECT_FATAL_FAILURE(fail_fatally("a broken tree"), "tree");
    EXPECT_FATAL_FAILURE(ASSERT_EQ(1, 2), "Expected equality");
    EXPECT_NONFATAL_FAILURE(expect_positive(-3), "actual: -3 vs 0");
    const std::string substring = "count";
    EXPECT_NONFATAL_FAILURE(expect_positive(-3), substring);
    EXPECT_NONFATAL_FAILURE(ADD_FAILURE(), "");
}

TEST(Caught, TheStatementReachesTheTestsVariables) {
    int calls = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            ++calls;
            EXPECT_EQ(calls, 2);
        },
        "calls");
    EXPECT_EQ(calls, 1);
}

// Once the statement is over, failures count for the test again.
TEST(Caught, FailuresAfterTheStatementCount) {
    EXPECT_NONFATAL_FAILURE(ADD_FAILURE() << "caught", "caught");
    ADD_FAILURE() << "counted";
}

TEST(Caught, Nested) {
    EXPECT_NONFATAL_FAILURE(
        {
            EXPECT_FATAL_FAILURE(FAIL() << "inner", "inner");
            ADD_FAILURE() << "outer";
        },
        "outer");
}

TEST(Caught, TraceIsPartOfTheMessage) {
    EXPECT_NONFATAL_FAILURE(
        {
            SCOPED_TRACE("in the loop");
            ADD_FAILURE() << "broken";
        },
        "in the loop");
}

TEST(Caught, OnAllThreads) {
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        std::thread([] { ADD_FAILURE() << "from a thread"; }).join(), "from a thread");
    EXPECT_FATAL_FAILURE_ON_ALL_THREADS(
        std::thread([] { fail_fatally("fatal in a thread"); }).join(), "fatal in a thread");
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(ADD_FAILURE() << "here", "here");
}

TEST(Wrong, NoFailure) {
    EXPECT_NONFATAL_FAILURE((void)0, "anything");
}

TEST(Wrong, NoFatalFailure) {
    EXPECT_FATAL_FAILURE((void)0, "anything");
}

TEST(Wrong, TwoFailures) {
    EXPECT_NONFATAL_FAILURE(fail_twice(), "first");
}

TEST(Wrong, OneOfEachKind) {
    EXPECT_FATAL_FAILURE(fail_both_ways(), "fatal");
}

TEST(Wrong, FatalWhereNonfatalExpected) {
    EXPECT_NONFATAL_FAILURE(FAIL() << "stop", "stop");
}

TEST(Wrong, NonfatalWhereFatalExpected) {
    EXPECT_FATAL_FAILURE(expect_positive(0), "count");
}

TEST(Wrong, WithoutTheSubstring) {
    EXPECT_NONFATAL_FAILURE(expect_positive(-1), "for a size");
}

TEST(Wrong, FatalWithoutTheSubstring) {
    EXPECT_FATAL_FAILURE(ASSERT_TRUE(false), "maybe");
}

TEST(Wrong, WithTheTrace) {
    EXPECT_NONFATAL_FAILURE(fail_in_step(2), "step 3");
}

// The plain form does not see another thread's failure, which counts for the test.
TEST(Wrong, AnotherThread) {
    EXPECT_NONFATAL_FAILURE(std::thread([] { ADD_FAILURE() << "elsewhere"; }).join(), "elsewhere");
}
