// Built against the layer and against GoogleTest. It includes nothing but gtest/gtest.h: the
// standard, C and POSIX names it uses are the ones GoogleTest's header makes available.
#include <gtest/gtest.h>

namespace {

// Declared first, yet suites whose names end in DeathTest are moved ahead of it.
TEST(Alpha, RunsAfterTheDeathTests) {}

TEST(Headers, StandardNamesWithoutTheirIncludes) {
    const std::set<int> numbers{3, 1, 2};
    const std::map<std::string, int> counts{{"a", 1}, {"b", 2}};
    std::ostringstream text;
    // setw applies to the next value only: 1 is padded to "   1" and 2 follows unpadded, which
    // gives "   12".
    text << std::setw(4) << *numbers.begin() << counts.at("b");
    const std::unique_ptr<int> owned = std::make_unique<int>(5);
    std::cout << "headers: " << text.str() << " " << *owned << std::endl;
    EXPECT_EQ(text.str(), "   12");
    EXPECT_EQ(strlen("abc"), 3u);
    EXPECT_NE(getpid(), 0);
    EXPECT_GT(FLT_MAX, 0.0F);
}

TEST(NullPointers, ZeroNullAndNullptrCompare) {
    int value = 1;
    int* const null = nullptr;
    int* const set = &value;
    const char* const no_text = NULL;
    // A literal 0 or NULL is an integer to a template, which could not then be compared with a
    // pointer; the assertion has to recognise the null literal itself.
    EXPECT_EQ(0, null);
    EXPECT_EQ(NULL, null);
    EXPECT_EQ(NULL, no_text);
    EXPECT_EQ(nullptr, null);
    EXPECT_EQ(null, nullptr);
    EXPECT_NE(nullptr, set);
    EXPECT_NE(set, nullptr);
    ASSERT_EQ(0, null);
    ASSERT_EQ(NULL, null);
    ASSERT_EQ(nullptr, null);
    ASSERT_NE(set, nullptr);
}

TEST(NullPointers, FailuresReadAsGoogleTests) {
    static int value = 1;
    int* const set = &value;
    int* const null = nullptr;
    EXPECT_EQ(0, set);
    EXPECT_EQ(NULL, set);
    EXPECT_EQ(nullptr, set);
    EXPECT_EQ(set, nullptr);
    EXPECT_NE(nullptr, null);
    EXPECT_NE(null, nullptr);
    // The fatal check stands last because it ends the test; the six before it let the test go on,
    // so their messages show as well.
    ASSERT_EQ(NULL, set) << "fatal";
}

TEST(Messages, StreamOntoAnOstream) {
    ::testing::Message message;
    message << "built " << 42 << ' ' << 1.5;
    std::ostringstream out;
    out << message;
    EXPECT_EQ(out.str(), "built 42 1.5");
    EXPECT_EQ(message.GetString(), "built 42 1.5");
    // A Message can be streamed into another one, which takes over its text.
    EXPECT_EQ((::testing::Message() << message << "!").GetString(), "built 42 1.5!");
}

TEST(Messages, ScopedTraceOfAMessage) {
    for (int i = 0; i < 2; ++i) {
        // The trace lasts for one turn of the loop, so the failure at i = 1 carries "i=1" and not
        // "i=0" as well.
        SCOPED_TRACE(::testing::Message() << "i=" << i);
        EXPECT_EQ(i, 7);
    }
}

TEST(MyDeathTest, RunsFirst) {
    EXPECT_DEATH(std::abort(), "");
}

void die_saying_words() {
    fprintf(stderr, "dying words\n");
    std::abort();
}

void fail_and_die() {
    ADD_FAILURE() << "failed inside";
    std::abort();
}

// The test's own failure before the statement is no text of the child's standard error.
TEST(FaultDeathTest, EarlierFailureIsNotMatched) {
    // The message of this failure contains the words the pattern below looks for, so a mix-up of
    // the two outputs would make the death assertion pass.
    EXPECT_EQ(1, 2);
    EXPECT_DEATH(std::abort(), "Expected equality");
}

TEST(FaultDeathTest, StatementErrorIsMatched) {
    ADD_FAILURE() << "not what the child writes";
    EXPECT_DEATH(die_saying_words(), "dying words");
}

// The child dies, but GoogleTest prints a test failure to standard output and the pattern is
// matched against standard error, so the assertion fails.
TEST(FaultDeathTest, FailureInsideTheStatementIsNotMatched) {
    EXPECT_DEATH(fail_and_die(), "failed inside");
}

template <typename T>
class TypedDeathTest : public ::testing::Test {};
using TypedDeathTypes = ::testing::Types<int, char>;
TYPED_TEST_SUITE(TypedDeathTest, TypedDeathTypes);
TYPED_TEST(TypedDeathTest, RunsFirstToo) {
    EXPECT_EXIT(exit(3), ::testing::ExitedWithCode(3), "");
}

// The parameter is both the child's exit status and the status expected of it, so each instance
// checks its own code.
class ParamDeathTest : public ::testing::TestWithParam<int> {};
TEST_P(ParamDeathTest, InstancesRunFirst) {
    EXPECT_EXIT(exit(GetParam()), ::testing::ExitedWithCode(GetParam()), "");
}
INSTANTIATE_TEST_SUITE_P(Codes, ParamDeathTest, ::testing::Values(1, 2));

TEST(Capture, StandardOutput) {
    ::testing::internal::CaptureStdout();
    std::cout << "to cout " << 1 << "\n";
    printf("to printf %d\n", 2);
    // printf's text may still sit in the stdio buffer; flushing sends it out before the capture is
    // read.
    fflush(stdout);
    const std::string captured = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(captured, "to cout 1\nto printf 2\n");
}

TEST(Capture, StandardError) {
    ::testing::internal::CaptureStderr();
    std::cerr << "to cerr\n";
    fprintf(stderr, "to fprintf %d\n", 3);
    const std::string captured = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(captured, "to cerr\nto fprintf 3\n");
}

// Fails, so that its output shows: what it captured is not there, what it wrote after is.
TEST(Capture, CapturedTextLeavesTheTestsOutput) {
    // endl flushes, so this text has left the buffer before the capture begins.
    std::cout << "before the capture" << std::endl;
    ::testing::internal::CaptureStdout();
    std::cout << "captured away" << std::endl;
    const std::string captured = ::testing::internal::GetCapturedStdout();
    std::cout << "after the capture" << std::endl;
    // The capture holds "captured away" and a newline, so this comparison fails, as the test
    // needs.
    EXPECT_EQ(captured, "");
}

TEST(Beta, RunsLast) {}

}  // namespace
