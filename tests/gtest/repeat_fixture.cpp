// Repeated runs, built both against the layer and against GoogleTest. Each step writes a line
// "@ ..." to standard error, so that the script can compare the steps of every repetition;
// REPEAT_FAIL_ON=N makes the N-th repetition fail, REPEAT_ENVIRONMENT_FAILS_ON=N the N-th set-up
// of the environment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Which repetition runs: the suite's set-up counts them.
int repetition = 0;

// Whether the variable asks for a failure in the `count`-th run of something.
bool asked_to_fail(const char* variable, int count) {
    const char* asked = std::getenv(variable);
    return asked != nullptr && std::atoi(asked) == count;
}

void step(const std::string& text) {
    std::fprintf(stderr, "@ %s\n", text.c_str());
}

class Recorded : public ::testing::Environment {
  public:
    void SetUp() override {
        step("environment set-up, repeat " + std::to_string(GTEST_FLAG_GET(repeat)));
        ++set_ups_;
        if (asked_to_fail("REPEAT_ENVIRONMENT_FAILS_ON", set_ups_)) {
            ADD_FAILURE() << "environment set-up " << set_ups_ << " fails";
        }
    }
    void TearDown() override { step("environment tear-down"); }

  private:
    int set_ups_ = 0;
};

const bool environment_added = [] {
    ::testing::AddGlobalTestEnvironment(new Recorded);
    return true;
}();

class Counted : public ::testing::Test {
  public:
    static void SetUpTestSuite() {
        ++repetition;
        step("Counted set-up " + std::to_string(repetition));
    }
    static void TearDownTestSuite() { step("Counted tear-down"); }
};

TEST_F(Counted, First) {
    step("First");
    RecordProperty("repetition", repetition);
}

TEST_F(Counted, FailsWhenAsked) {
    step("FailsWhenAsked");
    if (asked_to_fail("REPEAT_FAIL_ON", repetition)) {
        ADD_FAILURE() << "repetition " << repetition << " fails";
    }
}

TEST(Seeded, ReadsTheSeed) {
    step("seed " + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
}

}  // namespace
