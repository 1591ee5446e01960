// Skips, environments, suites that a fail-fast run leaves and the flag variables, with a main
// of its own, built both against the layer and against GoogleTest. Each step writes a line
// "@ ..." to standard error, so that the script can compare the order of the steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Writes to stderr, which is not fully buffered, so the steps come out in the order they happen.
void step(const std::string& text) {
    std::fprintf(stderr, "@ %s\n", text.c_str());
}

// What the variable LIFECYCLE_FAULT asks of `place`: nonfatal, fatal, skip, throw (a
// std::exception), throw-int or nothing.
std::string fault_in(std::string_view place) {
    // The value has the form place:fault, split at the first colon. With "Skipping-set-up:fatal"
    // the colon is at index 15, so that place gets "fatal". Another place, or a value without a
    // colon, gives an empty string, on which misbehave does nothing.
    const char* fault = std::getenv("LIFECYCLE_FAULT");
    if (fault == nullptr) {
        return {};
    }
    const std::string_view asked = fault;
    const std::size_t colon = asked.find(':');
    if (colon == std::string_view::npos || asked.substr(0, colon) != place) {
        return {};
    }
    return std::string(asked.substr(colon + 1));
}

// FAIL and GTEST_SKIP return from this function only, so the caller goes on after a fatal failure
// or a skip. The two throws leave the caller as well.
void misbehave(std::string_view place) {
    const std::string fault = fault_in(place);
    if (fault == "nonfatal") {
        ADD_FAILURE() << place << " fails";
    } else if (fault == "fatal") {
        FAIL() << place << " fails fatally";
    } else if (fault == "skip") {
        GTEST_SKIP() << place << " skips";
    } else if (fault == "throw") {
        throw std::runtime_error(std::string(place) + " throws");
    } else if (fault == "throw-int") {
        // An int is not a std::exception, so it has no what() text to report.
        throw 42;
    }
}

class Recorded : public ::testing::Environment {
  public:
    // The name is also the start of the place: "first" answers to "first-set-up" and
    // "first-tear-down".
    explicit Recorded(std::string name) : name_(std::move(name)) {}
    void SetUp() override {
        step(name_ + " environment set-up");
        misbehave(name_ + "-set-up");
    }
    void TearDown() override {
        step(name_ + " environment tear-down");
        misbehave(name_ + "-tear-down");
    }

  private:
    std::string name_;
};

// Initialized before main, so both environments are registered before InitGoogleTest runs.
// GoogleTest owns them from then on, sets them up in this order and tears them down in reverse.
const bool environments_added = [] {
    ::testing::AddGlobalTestEnvironment(new Recorded("first"));
    ::testing::AddGlobalTestEnvironment(new Recorded("second"));
    return true;
}();

std::string skipped_text() {
    return ::testing::Test::IsSkipped() ? "skipped" : "not skipped";
}

// The skip ends this helper, not the test that calls it, so InAHelper still writes its step, now
// as skipped.
void skip_here() {
    GTEST_SKIP() << "the helper skips";
}

}  // namespace

class Skipping : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        step("Skipping set-up");
        misbehave("Skipping-set-up");
    }
    static void TearDownTestSuite() {
        step("Skipping tear-down");
        misbehave("Skipping-tear-down");
    }
    // After a fatal failure or a skip here the object is still complete and its destructor writes
    // "fixture gone". After a throw the destructor does not run.
    Skipping() {
        step("fixture made");
        misbehave("Skipping-constructor");
    }
    ~Skipping() override { step("fixture gone"); }
    void SetUp() override {
        step("set-up");
        // Picks out one test by name, as the other tests of the suite need their bodies to run.
        if (std::string_view(::testing::UnitTest::GetInstance()->current_test_info()->name()) ==
            "InSetUp") {
            GTEST_SKIP() << "set-up skips " << 2;
        }
    }
    void TearDown() override { step("tear-down, " + skipped_text()); }
};

// GoogleTest leaves out the body after a skip in SetUp but still calls TearDown, so this step
// should be absent from the output.
TEST_F(Skipping, InSetUp) {
    step("body of InSetUp");
}

TEST_F(Skipping, InAHelper) {
    skip_here();
    step("after the helper, " + skipped_text());
}

// The failure comes first, and the later skip does not take it back: the test counts as failed.
TEST_F(Skipping, AfterAFailure) {
    ADD_FAILURE() << "fails first";
    GTEST_SKIP() << "then skips";
}

TEST_F(Skipping, Passes) {
    step("body of Passes, " + skipped_text());
}

// The unbraced else needs GTEST_SKIP to expand to a single statement, even without a message. The
// step after it is written only if the macro fails to return.
TEST(Skipped, WithoutAMessage) {
    if (skipped_text() == "skipped") {
        FAIL() << "skipped before the skip";
    } else
        GTEST_SKIP();
    step("after GTEST_SKIP");
}

TEST(Flags, ReadBack) {
    step("filter " + GTEST_FLAG_GET(filter));
    step("shuffle " + std::to_string(GTEST_FLAG_GET(shuffle)));
    step("also_run_disabled_tests " + std::to_string(GTEST_FLAG_GET(also_run_disabled_tests)));
    // The flag holds the seed that was asked for, while random_seed() gives the one the run uses,
    // so the two can differ.
    step("random_seed flag " + std::to_string(GTEST_FLAG_GET(random_seed)));
    step("repeat " + std::to_string(GTEST_FLAG_GET(repeat)));
    step("death_test_style " + GTEST_FLAG_GET(death_test_style));
    step("random_seed " + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
}

class Recording : public ::testing::Test {
  protected:
    void SetUp() override { RecordProperty("from set-up", "yes"); }
};

TEST_F(Recording, Properties) {
    RecordProperty("key", "a <b> \"c\" & d");
    RecordProperty("count", 42);
    // Replaces the value that SetUp recorded under the same key; in Failing that value stays
    // "yes".
    RecordProperty("from set-up", "the body's");
}

TEST_F(Recording, Failing) {
    RecordProperty("reason", "kept on a failure");
    ADD_FAILURE() << "fails";
}

// With --gtest_fail_fast the first test's failure leaves the second uncalled.
class Stopping : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { step("Stopping set-up"); }
    static void TearDownTestSuite() {
        step("Stopping tear-down");
        misbehave("Stopping-tear-down");
    }
};

// Defined before NeverCalled, because only tests that come later are left out by fail-fast.
TEST_F(Stopping, Fails) {
    FAIL() << "stops the run";
}

TEST_F(Stopping, NeverCalled) {
    step("body of NeverCalled");
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A flag the program sets after InitGoogleTest wins over the command line's.
    if (const char* filter = std::getenv("LIFECYCLE_FILTER")) {
        // The first argument is the flag's name, the second the local variable.
        GTEST_FLAG_SET(filter, filter);
    }
    // Makes the Flags test report "threadsafe" whatever the command line gave.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
