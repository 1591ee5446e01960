// One program of two files at different standards against one build of the library: this one
// at C++17, which checks the descriptor's layout against what the library was built with.
#include <gtest/gtest.h>

#include <cstddef>

static_assert(__cplusplus == 201703L);

#define RUNNER_OFFSET_OF_(member) offsetof(::runner::TestDescriptor, member)
// The LIBRARY_ values have to arrive as compiler definitions, in the form the layout probe prints.
// A field that moves or changes size between the two standards then stops the compilation here,
// rather than corrupting data shared at run time.
static_assert(sizeof(::runner::TestDescriptor) == LIBRARY_DESCRIPTOR_SIZE);
static_assert(RUNNER_OFFSET_OF_(name) == LIBRARY_OFFSET_NAME);
static_assert(RUNNER_OFFSET_OF_(ignore) == LIBRARY_OFFSET_IGNORE);
static_assert(RUNNER_OFFSET_OF_(ignore_message) == LIBRARY_OFFSET_IGNORE_MESSAGE);
static_assert(RUNNER_OFFSET_OF_(source_path) == LIBRARY_OFFSET_SOURCE_PATH);
static_assert(RUNNER_OFFSET_OF_(start_line) == LIBRARY_OFFSET_START_LINE);
static_assert(RUNNER_OFFSET_OF_(end_col) == LIBRARY_OFFSET_END_COL);
static_assert(RUNNER_OFFSET_OF_(should_panic) == LIBRARY_OFFSET_SHOULD_PANIC);
static_assert(RUNNER_OFFSET_OF_(test_kind) == LIBRARY_OFFSET_TEST_KIND);
static_assert(RUNNER_OFFSET_OF_(test_fn) == LIBRARY_OFFSET_TEST_FN);
static_assert(RUNNER_OFFSET_OF_(bench_fn) == LIBRARY_OFFSET_BENCH_FN);
static_assert(RUNNER_OFFSET_OF_(labels) == LIBRARY_OFFSET_LABELS);
static_assert(RUNNER_OFFSET_OF_(timeout_seconds) == LIBRARY_OFFSET_TIMEOUT_SECONDS);
static_assert(RUNNER_OFFSET_OF_(exclusive) == LIBRARY_OFFSET_EXCLUSIVE);
static_assert(RUNNER_OFFSET_OF_(context_fn) == LIBRARY_OFFSET_CONTEXT_FN);
static_assert(RUNNER_OFFSET_OF_(context) == LIBRARY_OFFSET_CONTEXT);
static_assert(RUNNER_OFFSET_OF_(junit_class_length) == LIBRARY_OFFSET_JUNIT_CLASS_LENGTH);
static_assert(sizeof(::runner::TestResult) == LIBRARY_RESULT_SIZE);

// The C++23 file declares the same fixture, and both declarations must stay identical because the
// program links them as one class. The tests of both files therefore belong to one suite.
class Shared : public ::testing::Test {
  protected:
    static int set_ups;
    // Runs once for the whole suite, so the tests in both files see 1; a second set-up for the
    // other file would make it 2.
    static void SetUpTestSuite() { ++set_ups; }
};

// The single definition for both files; another one in the C++23 file would clash at link time.
int Shared::set_ups = 0;

TEST_F(Shared, SetUpOnceFromCpp17) {
    EXPECT_EQ(set_ups, 1);
}

// Fails on each run, comparing 2 with 3, so that the streamed text appears in the output.
TEST(Cpp17, FailsWithAMessage) {
    EXPECT_EQ(1 + 1, 3) << "from C++17";
}
