// Declarations of every kind, with a main of its own, built against the runner's layer and
// against GoogleTest: the script compares their listings, the order the tests run in and the
// order of the fixtures' steps, which every step prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>

namespace {

void step(const char* what) {
    // Null while no test is running, as in a suite's set-up and tear-down, where the line ends in
    // "-.-".
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::printf("step %s %s.%s\n", what, test != nullptr ? test->test_suite_name() : "-",
                test != nullptr ? test->name() : "-");
    // Flushed at once so that the lines keep their place among other output.
    std::fflush(stdout);
}

}  // namespace

// Zeta is declared in two pieces with Alpha in between. GoogleTest groups tests by suite, in the
// order the suites first appear, so both Zeta tests are listed before Alpha.
TEST(Zeta, Second) {
    step("body");
}
TEST(Alpha, First) {
    step("body");
}
TEST(Zeta, DISABLED_Later) {
    step("body");
}
TEST(DISABLED_Suite, Off) {
    step("body");
}

class Shared : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { step("suite-set-up"); }
    static void TearDownTestSuite() { step("suite-tear-down"); }
    void SetUp() override { step("set-up"); }
    void TearDown() override { step("tear-down"); }
};

TEST_F(Shared, One) {
    step("body");
}
TEST_F(Shared, Two) {
    step("body");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Only parameterised and typed tests have these, so a plain fixture's test must give null for
    // both.
    EXPECT_EQ(test->value_param(), nullptr);
    EXPECT_EQ(test->type_param(), nullptr);
}

class Fails : public ::testing::Test {
  protected:
    void SetUp() override { step("set-up"); }
    void TearDown() override { step("tear-down"); }
};

TEST_F(Fails, FatalInBody) {
    // Returns from the body, but the tear-down step must still be printed.
    ASSERT_EQ(1, 2);
    step("not-reached");
}

class FailsInSetUp : public Fails {
  protected:
    void SetUp() override {
        step("set-up");
        // A fatal failure in set-up keeps the body from running; the tear-down inherited from
        // Fails runs all the same.
        FAIL() << "in set-up";
    }
};

TEST_F(FailsInSetUp, BodySkipped) {
    step("not-reached");
}

class Numbers : public ::testing::TestWithParam<int> {};

TEST_P(Numbers, Walk) {
    step("body");
    EXPECT_EQ(std::string(::testing::UnitTest::GetInstance()->current_test_info()->value_param()),
              ::testing::PrintToString(GetParam()));
}
INSTANTIATE_TEST_SUITE_P(Listed, Numbers, ::testing::Values(1, 2));
// Declared after the first instantiation, yet it gets those values too, because GoogleTest
// combines tests and values only when it registers them at start-up.
TEST_P(Numbers, Run) {
    step("body");
}
// The range stops before 11, so it gives 5 and 8. The empty prefix leaves the suite's name without
// a leading part.
INSTANTIATE_TEST_SUITE_P(, Numbers, ::testing::Range(5, 11, 3));
INSTANTIATE_TEST_SUITE_P(Named, Numbers, ::testing::ValuesIn(std::vector<int>{7, 8}),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The value 8 at index 1 gives "n8_1".
                             return "n" + std::to_string(info.param) + "_" +
                                    std::to_string(info.index);
                         });

class Words : public ::testing::TestWithParam<std::string> {};
TEST_P(Words, Say) {
    step("body");
}
// The blank and the quote show how string values are printed in the listing.
const std::string WORDS[] = {"a b", "q\"x"};
INSTANTIATE_TEST_SUITE_P(Array, Words, ::testing::ValuesIn(WORDS));
INSTANTIATE_TEST_SUITE_P(Listed, Words, ::testing::Values("one", "two"));

class Small : public ::testing::TestWithParam<int> {};
TEST_P(Small, Named) {
    step("body");
}
// Names the tests by their printed values, 3 and 4, instead of by index.
INSTANTIATE_TEST_SUITE_P(Printed, Small, ::testing::Values(3, 4),
                         ::testing::PrintToStringParamName());

class Pairs : public ::testing::TestWithParam<std::tuple<bool, int>> {};
TEST_P(Pairs, Combine) {
    step("body");
}
// Two values by two give four tests, the last part changing fastest: (false, 1), (false, 10),
// (true, 1), (true, 10).
INSTANTIATE_TEST_SUITE_P(All, Pairs,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1, 10)));

template <typename T>
class Typed : public ::testing::Test {};
using TypedTypes = ::testing::Types<int, std::string>;
// Must come before the suite's tests. Without a name generator the types are numbered, 0 for int
// and 1 for std::string.
TYPED_TEST_SUITE(Typed, TypedTypes);
TYPED_TEST(Typed, Size) {
    step("body");
    EXPECT_GT(sizeof(TypeParam), 0u);
}
TYPED_TEST(Typed, Name) {
    step("body");
}

struct TypeNames {
    template <typename T>
    static std::string GetName(int index) {
        // char is named "char"; long, the second type, has index 1 and becomes "other1".
        return std::is_same_v<T, char> ? "char" : "other" + std::to_string(index);
    }
};
template <typename T>
class Named : public ::testing::Test {};
using NamedTypes = ::testing::Types<char, long>;
TYPED_TEST_SUITE(Named, NamedTypes, TypeNames);
TYPED_TEST(Named, Has) {
    step("body");
}

template <typename T>
class Pattern : public ::testing::Test {};
TYPED_TEST_SUITE_P(Pattern);
TYPED_TEST_P(Pattern, Holds) {
    step("body");
}
TYPED_TEST_P(Pattern, Copies) {
    step("body");
    TypeParam value{};
    TypeParam copy = value;
    EXPECT_EQ(copy, value);
}
// Has to name each TYPED_TEST_P of the suite, and has to come after them and before the
// instantiations.
REGISTER_TYPED_TEST_SUITE_P(Pattern, Holds, Copies);
using IntTypes = ::testing::Types<int, unsigned>;
INSTANTIATE_TYPED_TEST_SUITE_P(Ints, Pattern, IntTypes);
// A single type may be given without a Types list.
INSTANTIATE_TYPED_TEST_SUITE_P(Text, Pattern, std::string);

TEST(Beta, Last) {
    step("body");
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The flags are gone from argv: only the program's name and other arguments stay.
    for (int i = 1; i < argc; ++i) {
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix. A flag that is left over ends the program with 2 before a test runs.
        if (std::string(argv[i]).rfind("--gtest_", 0) == 0) {
            std::printf("flag left in argv: %s\n", argv[i]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
