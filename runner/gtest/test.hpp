#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The classes a GoogleTest suite derives from and asks about its run.
namespace runner::gtest {
class FixtureAccess;
class TestEntry;
const void* current_param();
}  // namespace runner::gtest

namespace testing {

class Test {
  public:
    virtual ~Test() = default;
    Test(const Test&) = delete;
    Test& operator=(const Test&) = delete;

    // Once per suite, around its tests; a fixture hides them with its own.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    static void SetUpTestCase() {}
    static void TearDownTestCase() {}

    // About the current test, on any of its threads.
    static bool HasFatalFailure();
    static bool HasNonfatalFailure();
    static bool HasFailure();
    static bool IsSkipped();

    // A property of the current test's case in the JUnit documents, from the test's own thread
    // (its fixture's hooks included); a key recorded again takes the new value.
    static void RecordProperty(const std::string& key, const std::string& value);
    static void RecordProperty(const std::string& key, std::int64_t value);

  protected:
    Test() = default;
    virtual void SetUp() {}
    virtual void TearDown() {}

  private:
    friend class ::runner::gtest::FixtureAccess;
    virtual void TestBody() = 0;
};

template <typename T>
class WithParamInterface {
  public:
    using ParamType = T;
    virtual ~WithParamInterface() = default;

    // The value of the instantiated test that is running.
    static const ParamType& GetParam() {
        return *static_cast<const ParamType*>(::runner::gtest::current_param());
    }
};

template <typename T>
class TestWithParam : public Test, public WithParamInterface<T> {};

template <typename T>
struct TestParamInfo {
    TestParamInfo(const T& a_param, std::size_t an_index) : param(a_param), index(an_index) {}
    T param;
    std::size_t index;
};

class TestInfo {
  public:
    TestInfo(const TestInfo&) = delete;
    TestInfo& operator=(const TestInfo&) = delete;

    const char* test_suite_name() const { return suite_name_.c_str(); }
    const char* test_case_name() const { return suite_name_.c_str(); }
    const char* name() const { return name_.c_str(); }
    // Null unless the test is typed (type_param) or instantiated from values (value_param).
    const char* type_param() const { return type_param_ ? type_param_->c_str() : nullptr; }
    const char* value_param() const { return value_param_ ? value_param_->c_str() : nullptr; }
    const char* file() const { return file_.c_str(); }
    int line() const { return line_; }

  private:
    friend class ::runner::gtest::TestEntry;
    TestInfo() = default;
    ~TestInfo() = default;

    std::string suite_name_;
    std::string name_;
    std::optional<std::string> type_param_;
    std::optional<std::string> value_param_;
    std::string file_;
    int line_ = 0;
};

// The current test's own scratch directory, with a trailing '/': made on first use, removed
// when the test passes and kept when it fails (runner::temp_dir); the run's own outside a test.
std::string TempDir();

class UnitTest {
  public:
    static UnitTest* GetInstance();
    // The test running on this thread, or on the thread that started this one; null outside.
    const TestInfo* current_test_info() const;
    // The run's seed: --gtest_random_seed's, else one from the clock, from 1 to 99999; what
    // --gtest_shuffle shuffles with.
    int random_seed() const;

  private:
    UnitTest() = default;
};

}  // namespace testing
