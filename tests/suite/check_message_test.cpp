/*
 * Pins down the exact messages, evaluation rules and source locations of the runner's assertion
 * macros. On the usual path a lambda runs a check, a failing check panics, panic_of records the
 * panic and message_of reduces it to a string, which GoogleTest's own macros then compare.
 * Contexts opened with CHECK_CONTEXT add lines to the end of such a message while their scope
 * lasts. Messages can quote the source text of an expression, so rewording a checked expression
 * can change the expected string. What gets reported, as opposed to raised, is counted through the
 * panic hook by reports_during.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "crates/service/tests/upsert_result_text_form.hpp"
#include "db/repository.hpp"
#include "panic_recorder.hpp"
#include "runner/check.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/text_form.hpp"
#include "tests/support/size_max_text.hpp"

namespace {

using service::db::Conflict;
using service::db::Updated;
using service::db::UpsertResult;
using suite_tests::panic_of;

// A type of the user's own, given a text form through the extension point.
struct Money {
    std::int64_t cents;
    // Needed by CHECK_EQ to compare two amounts. Printing them is a separate matter, handled by
    // the specialization below.
    friend bool operator==(const Money&, const Money&) = default;
};

}  // namespace

// Stands outside the unnamed namespace, because a template can be specialized only from a
// namespace that encloses it. It must also come before the first check that prints a Money.
template <>
struct runner::TextForm<Money> {
    // The number goes through the library's own text_form. Wrappers build on the result, so an
    // optional holding one cent prints as Some(1 cents).
    static std::string of(const Money& money) { return text_form(money.cents) + " cents"; }
};

namespace {

// Supplies the frame around two printed values. The left label has one more leading space than the
// right one, so the colons line up.
std::string equality_message(std::string_view left, std::string_view right) {
    return "assertion `left == right` failed\n  left: " + std::string(left) +
           "\n right: " + std::string(right);
}

// A body that ends without a panic gives "(no panic)", so one string comparison covers failing and
// passing checks alike.
std::string message_of(const std::function<void()>& body) {
    const auto panic = panic_of(body);
    return panic ? panic->message : "(no panic)";
}

// The message is the argument's source text, with its quotes and a leading ! intact, and no values
// are added.
TEST(ConditionCheck, RepeatsTheConditionAsWritten) {
    const std::string_view text = "CREATE TABLE IF NOT EXISTS items";
    const bool deactivated = false;
    EXPECT_EQ(message_of([&] { CHECK(text.contains("recipients")); }),
              "assertion failed: text.contains(\"recipients\")");
    EXPECT_EQ(message_of([&] { CHECK(!text.contains("items")); }),
              "assertion failed: !text.contains(\"items\")");
    EXPECT_EQ(message_of([&] { CHECK(deactivated); }), "assertion failed: deactivated");
    EXPECT_EQ(message_of([&] {
                  // The comma between 1 and 2 is not inside parentheses, so the preprocessor sees
                  // two macro arguments. CHECK has to accept both and put the text back together.
                  CHECK(std::vector<int>{1, 2}.size() == 3);
              }),
              "assertion failed: std::vector<int>{1, 2}.size() == 3");
}

// The condition changes the counter, so a macro that evaluated its argument twice would leave
// calls at 2.
TEST(ConditionCheck, PassesWithoutPanicAndEvaluatesOnce) {
    int calls = 0;
    EXPECT_FALSE(panic_of([&] { CHECK(++calls == 1); }).has_value());
    EXPECT_EQ(calls, 1);
}

TEST(EqualityCheck, PrintsProducedLeftAndExpectedRight) {
    // A row gives just the two value texts, since equality_message adds the rest.
    struct Case {
        std::function<void()> check;
        std::string left;
        std::string right;
    };
    // The rows also fix how kinds of values print: text in quotes with inner quotes escaped,
    // optionals as None or Some(...), lists in square brackets, and Money through its own form.
    const std::vector<Case> cases = {
        {[] { CHECK_EQ(UpsertResult{Updated{2}}, UpsertResult{Updated{1}}); },
         "Updated { new_version: 2 }", "Updated { new_version: 1 }"},
        {[] {
             // The outer parentheses are needed on the left operand, where the comma in
             // Conflict{0, 1} would otherwise end the first macro argument.
             CHECK_EQ((UpsertResult{Conflict{0, 1}}), UpsertResult{Updated{1}});
         },
         "Conflict { expected: 0, actual: 1 }", "Updated { new_version: 1 }"},
        {[] {
             // Here the comma lies in the right operand and goes without parentheses, so the macro
             // has to take all that follows its first comma as that operand.
             CHECK_EQ(UpsertResult{Updated{2}}, UpsertResult{Conflict{0, 1}});
         },
         "Updated { new_version: 2 }", "Conflict { expected: 0, actual: 1 }"},
        {[] {
             CHECK_EQ((UpsertResult{Conflict{-5, 1}}), UpsertResult{Conflict{-5, 2}});
         },
         "Conflict { expected: -5, actual: 1 }", "Conflict { expected: -5, actual: 2 }"},
        {[] {
             // The lowest value has no positive counterpart in 64 bits, so printing it by negating
             // first would overflow.
             CHECK_EQ(UpsertResult{Updated{std::numeric_limits<std::int64_t>::min()}},
                      UpsertResult{Updated{1}});
         },
         "Updated { new_version: -9223372036854775808 }", "Updated { new_version: 1 }"},
        {[] {
             CHECK_EQ((std::vector<int>{1, 2}.size()), 1);
         },
         "2", "1"},
        {[] { CHECK_EQ(std::string("uuid-item-2"), "uuid-item-1"); }, "\"uuid-item-2\"",
         "\"uuid-item-1\""},
        {[] { CHECK_EQ(std::optional<std::string>(), std::optional<std::string>("demo_user")); },
         "None", "Some(\"demo_user\")"},
        {[] { CHECK_EQ(std::optional<std::string>(""), std::nullopt); }, "Some(\"\")", "None"},
        {[] {
             CHECK_EQ((std::vector<std::string>{"a", "b"}),
                      std::vector<std::string>{"shopify_customer_id"});
         },
         "[\"a\", \"b\"]", "[\"shopify_customer_id\"]"},
        {[] { CHECK_EQ(std::vector<std::string>{}, std::vector<std::string>{"x"}); }, "[]",
         "[\"x\"]"},
        {[] { CHECK_EQ(std::string_view("say \"hi\""), "hi"); }, "\"say \\\"hi\\\"\"", "\"hi\""},
        {[] { CHECK_EQ(Money{-250}, Money{100}); }, "-250 cents", "100 cents"},
        {[] { CHECK_EQ(std::optional<Money>(Money{1}), std::nullopt); }, "Some(1 cents)", "None"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message_of(c.check), equality_message(c.left, c.right));
    }
}

TEST(EqualityCheck, ComparesCountsByValueAcrossIntegerTypes) {
    // Braces make a vector with the one element 7, so its size is 1. The unsigned size and the int
    // literal must compare equal without a cast by the user.
    EXPECT_FALSE(panic_of([] { CHECK_EQ(std::vector<int>{7}.size(), 1); }).has_value());
    // A plain == would convert -1 to the largest count and call them equal.
    EXPECT_EQ(message_of([] { CHECK_EQ(std::numeric_limits<std::size_t>::max(), -1); }),
              equality_message(fakes::size_max_text(), "-1"));
}

// C++ leaves the order of function arguments open, so the macro has to sequence its operands
// itself. "LR" also rules out a second evaluation, which would add a letter.
TEST(EqualityCheck, EvaluatesProducedValueFirstAndOnce) {
    std::string order;
    const auto produce = [&] {
        order += 'L';
        return 1;
    };
    const auto expect = [&] {
        order += 'R';
        return 1;
    };
    EXPECT_FALSE(panic_of([&] { CHECK_EQ(produce(), expect()); }).has_value());
    EXPECT_EQ(order, "LR");
}

// A caller's message replaces the standard sentence altogether, and nothing is put in front of it.
TEST(PresenceCheck, FailsWithItsMessageAlone) {
    EXPECT_EQ(message_of([] { CHECK_SOME(std::optional<int>(), "item should still exist"); }),
              "item should still exist");
    EXPECT_EQ(message_of([] { CHECK_SOME(std::optional<int>()); }),
              "expected a value, found an empty optional");
}

TEST(PresenceCheck, YieldsTheValue) {
    // This optional is a temporary that dies at the end of the statement, so the text must end up
    // in a string of its own.
    const std::string moved = CHECK_SOME(std::optional<std::string>("aggregate"), "aggregate");
    EXPECT_EQ(moved, "aggregate");

    std::optional<std::string> named("kept");
    // A named optional is lent out by reference, so the text appended through lent shows up in
    // named.
    std::string& lent = CHECK_SOME(named);
    lent += " and changed";
    EXPECT_EQ(*named, "kept and changed");

    const std::optional<int> constant(5);
    // Equal addresses prove that a const optional is lent too, not copied.
    EXPECT_EQ(&CHECK_SOME(constant, "constant"), &*constant);
}

// The value that -1 turns into when converted to std::size_t, which makes it the telling partner
// for -1 in mixed-sign checks.
constexpr std::size_t LARGEST_COUNT = std::numeric_limits<std::size_t>::max();
// A comparison such as <= is false whenever NaN takes part, even against itself. The near checks
// must turn that into a failure.
constexpr double NAN_DOUBLE = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Equal operands are enough to fail != and the strict <, while <=, > and >= get theirs the wrong
// way round. Characters print in single quotes and text in double quotes, so the two can be told
// apart in a message.
TEST(ComparisonCheck, NamesItsOperatorAndPrintsBothValues) {
    struct Case {
        std::function<void()> check;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[] { CHECK_NE(3, 3); }, "assertion `left != right` failed\n  left: 3\n right: 3"},
        {[] { CHECK_LT(2.5, 2.5); }, "assertion `left < right` failed\n  left: 2.5\n right: 2.5"},
        {[] { CHECK_LE(std::string("b"), "a"); },
         "assertion `left <= right` failed\n  left: \"b\"\n right: \"a\""},
        {[] { CHECK_GT('a', 'b'); }, "assertion `left > right` failed\n  left: 'a'\n right: 'b'"},
        {[] { CHECK_GE(std::vector<int>{1}.size(), 2); },
         "assertion `left >= right` failed\n  left: 1\n right: 2"},
        {[] {
             // The parentheses protect the comma of the left pair. They are absent from the
             // expected text because this message prints values, not source.
             CHECK_NE((std::pair{1, 2}), std::pair{1, 2});
         },
         "assertion `left != right` failed\n  left: (1, 2)\n right: (1, 2)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message_of(c.check), c.message);
    }
}

TEST(ComparisonCheck, PassesWhenTheRelationHolds) {
    // Equality is enough for <= and >=, as 2 <= 2 and 'b' >= 'b' show.
    const std::function<void()> passing[] = {
        [] { CHECK_NE(1, 2); },
        [] { CHECK_LT(1, 2); },
        [] { CHECK_LE(2, 2); },
        [] { CHECK_GT(3.0, 2.0); },
        [] { CHECK_GE('b', 'b'); },
        [] { CHECK_EQ(0.5, 0.5); },
        [] { CHECK_LT(std::string("a"), std::string("b")); },
    };
    for (const auto& check : passing) {
        EXPECT_EQ(message_of(check), "(no panic)");
    }
}

TEST(ComparisonCheck, ComparesIntegersOfMixedSignsByValue) {
    // A plain comparison would turn -1 into the largest count.
    EXPECT_EQ(message_of([] { CHECK_LT(-1, LARGEST_COUNT); }), "(no panic)");
    EXPECT_EQ(message_of([] { CHECK_NE(LARGEST_COUNT, -1); }), "(no panic)");
    // A plain >= would convert -1 to the largest unsigned int and pass. By value, -1 is below 0,
    // so the check fails and prints -1.
    EXPECT_EQ(message_of([] { CHECK_GE(-1, 0u); }),
              "assertion `left >= right` failed\n  left: -1\n right: 0");
    // Both types are the size of a character, yet they must print as the numbers 200 and -1.
    EXPECT_EQ(message_of([] { CHECK_LE(std::uint8_t{200}, std::int8_t{-1}); }),
              "assertion `left <= right` failed\n  left: 200\n right: -1");
}

TEST(ComparisonCheck, EvaluatesEachOperandOnceLeftFirst) {
    std::string order;
    const auto left = [&] {
        order += 'L';
        return 1;
    };
    const auto right = [&] {
        order += 'R';
        return 2;
    };
    // With 1 on the left and 2 on the right, !=, < and <= pass, while >, >= and the near check
    // fail, the last because a distance of 1 exceeds 0.5. The operand order must hold either way.
    const std::function<void()> checks[] = {
        [&] { CHECK_NE(left(), right()); }, [&] { CHECK_LT(left(), right()); },
        [&] { CHECK_LE(left(), right()); }, [&] { CHECK_GT(left(), right()); },
        [&] { CHECK_GE(left(), right()); }, [&] { CHECK_NEAR(left(), right(), 0.5); },
    };
    for (const auto& check : checks) {
        // The checks share one string, so it is emptied before the next one writes to it.
        order.clear();
        // Whether the check panicked does not matter here, so the record is dropped.
        static_cast<void>(panic_of(check));
        EXPECT_EQ(order, "LR");
    }
}

// The three labels are padded to ten characters, the width of " tolerance", so the colons line up.
std::string near_message(std::string_view left, std::string_view right,
                         std::string_view tolerance) {
    return "assertion `|left - right| <= tolerance` failed\n      left: " + std::string(left) +
           "\n     right: " + std::string(right) + "\n tolerance: " + std::string(tolerance);
}

// The distance between 1.0 and 1.25 is 0.25, just above 0.2. With NaN in an operand or in the
// tolerance, the relation is not true and the check must fail, even when the tolerance is
// infinite. A test written as "fail if the distance is greater" would let those cases through.
TEST(NearCheck, FailsOutsideTheToleranceAndOnNaN) {
    EXPECT_EQ(message_of([] { CHECK_NEAR(1.0, 1.25, 0.2); }), near_message("1.0", "1.25", "0.2"));
    EXPECT_EQ(message_of([] { CHECK_NEAR(NAN_DOUBLE, 1.0, 10.0); }),
              near_message("NaN", "1.0", "10.0"));
    EXPECT_EQ(message_of([] { CHECK_NEAR(1.0, NAN_DOUBLE, 10.0); }),
              near_message("1.0", "NaN", "10.0"));
    EXPECT_EQ(message_of([] { CHECK_NEAR(NAN_DOUBLE, NAN_DOUBLE, INF); }),
              near_message("NaN", "NaN", "inf"));
    EXPECT_EQ(message_of([] { CHECK_NEAR(1.0, 1.0, NAN_DOUBLE); }),
              near_message("1.0", "1.0", "NaN"));
    // The distance between the two infinities is itself infinite, so even a tolerance of 1e308 is
    // too small.
    EXPECT_EQ(message_of([] { CHECK_NEAR(INF, -INF, 1e308); }),
              near_message("inf", "-inf", "1e+308"));
    // Operands keep their own types for printing: the float shows as 1.0 and the int as 2.
    EXPECT_EQ(message_of([] { CHECK_NEAR(1.0f, 2, 0.5); }), near_message("1.0", "2", "0.5"));
}

TEST(NearCheck, PassesWithinTheToleranceIncludingItsEdge) {
    // In binary, 0.1 + 0.2 misses 0.3 by roughly 5.6e-17, which 1e-15 covers. The pair 1.0 and 1.5
    // lies exactly on the edge of 0.5. Two equal infinities cannot be judged by subtraction, since
    // INF - INF is NaN, so equality has to count as near.
    const std::function<void()> passing[] = {
        [] { CHECK_NEAR(0.1 + 0.2, 0.3, 1e-15); },
        [] { CHECK_NEAR(1.0, 1.5, 0.5); },
        [] { CHECK_NEAR(-1.0, 1.0, 2.0); },
        [] { CHECK_NEAR(INF, INF, 0.0); },
        [] { CHECK_NEAR(10, 12, 2); },
        [] { CHECK_NEAR(2.0f, 2.0, 0.0); },
    };
    for (const auto& check : passing) {
        EXPECT_EQ(message_of(check), "(no panic)");
    }
}

// Lives in the unnamed namespace, hence the "(anonymous namespace)::" in the expected messages.
// Through std::runtime_error it also counts as a std::exception.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void throws_parse_error() {
    throw ParseError("bad digit");
}
// An int has no what() text, so messages about it end with the type name.
void throws_number() {
    throw 42;
}
// A panic travels as an exception of type platform::Panic, so the throw checks can catch it and
// name its type.
void panics() {
    platform::panic("store is gone");
}
// Yields 1 so that adding it to a counter shows how often an expression ran.
int returns() {
    return 1;
}

TEST(ThrowChecks, ReportTheExpressionAsWritten) {
    struct Case {
        std::function<void()> check;
        std::string message;
    };
    // There are two kinds of failure: the expression returned, or it threw something unwanted. In
    // the second case the thrown type is named, then the wanted type if one was given, then the
    // what() text after a colon where there is one.
    const std::vector<Case> cases = {
        {[] { CHECK_THROWS(returns()); }, "assertion failed: returns() did not throw"},
        {[] { CHECK_THROWS_AS(returns(), std::runtime_error); },
         "assertion failed: returns() did not throw std::runtime_error"},
        {[] { CHECK_THROWS_AS(throws_number(), std::exception); },
         "assertion failed: throws_number() threw int, not std::exception"},
        {[] { CHECK_THROWS_AS(throws_parse_error(), std::logic_error); },
         "assertion failed: throws_parse_error() threw (anonymous namespace)::ParseError, not "
         "std::logic_error: bad digit"},
        {[] { CHECK_THROWS_AS(panics(), std::runtime_error); },
         "assertion failed: panics() threw platform::Panic, not std::runtime_error: store is gone"},
        {[] { CHECK_THROWS_AS(throws_number(), std::pair<int, int>); },
         "assertion failed: throws_number() threw int, not std::pair<int, int>"},
        {[] { CHECK_NOTHROW(throws_parse_error()); },
         "assertion failed: throws_parse_error() threw (anonymous namespace)::ParseError: bad "
         "digit"},
        {[] { CHECK_NOTHROW(panics()); },
         "assertion failed: panics() threw platform::Panic: store is gone"},
        {[] { CHECK_NOTHROW(throws_number()); }, "assertion failed: throws_number() threw int"},
        {[] {
             // Index 5 is past the two elements, so at() throws. The last part of the expected
             // text is the wording of libstdc++, which ties this row to that library.
             CHECK_NOTHROW(std::vector<int>{1, 2}.at(5));
         },
         "assertion failed: std::vector<int>{1, 2}.at(5) threw std::out_of_range: "
         "vector::_M_range_check: __n (which is 5) >= this->size() (which is 2)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(message_of(c.check), c.message);
    }
}

TEST(ThrowChecks, PassOnTheExpectedTypeOrOneDerivedFromIt) {
    int evaluated = 0;
    // Types match as they do in a catch clause: ParseError satisfies std::exception as a base
    // class, and so does platform::Panic.
    const std::function<void()> passing[] = {
        [] { CHECK_THROWS(throws_number()); },
        [] { CHECK_THROWS(panics()); },
        [] { CHECK_THROWS_AS(throws_parse_error(), ParseError); },
        [] { CHECK_THROWS_AS(throws_parse_error(), std::exception); },
        [] { CHECK_THROWS_AS(throws_number(), int); },
        [] { CHECK_THROWS_AS(panics(), platform::Panic); },
        [] { CHECK_THROWS_AS(panics(), std::exception); },
        [&] { CHECK_NOTHROW(evaluated += returns()); },
    };
    for (const auto& check : passing) {
        EXPECT_EQ(message_of(check), "(no panic)");
    }
    // The last row adds 1 for each evaluation, so 2 would mean that CHECK_NOTHROW ran its
    // expression twice.
    EXPECT_EQ(evaluated, 1);
}

// Counts the panic reports that reach the hook while `body` runs.
int reports_during(const std::function<void()>& body) {
    // Static storage lets the hook's lambda use the counter without capturing it, and being
    // thread_local, it counts the panics of the calling thread. It outlives the call, so it is set
    // back to zero on the next line.
    static thread_local int reports;
    reports = 0;
    const platform::PanicHook previous =
        platform::set_panic_hook([](const platform::PanicInfo&) { ++reports; });
    // A panic that leaves the body is swallowed here, so the earlier hook is put back and the
    // count returned.
    try {
        body();
    } catch (const platform::Panic&) {
    }
    platform::set_panic_hook(previous);
    return reports;
}

TEST(ThrowChecks, CaughtPanicsWriteNoReport) {
    EXPECT_EQ(reports_during([] { CHECK_THROWS(panics()); }), 0);
    EXPECT_EQ(reports_during([] { CHECK_THROWS_AS(panics(), platform::Panic); }), 0);
    // The check's own failure is reported, once.
    EXPECT_EQ(reports_during([] { CHECK_NOTHROW(panics()); }), 1);
    // The caught Panic is not a std::logic_error, so the check fails with a panic of its own. The
    // inner one stays silent, which makes the count 1 and not 2.
    EXPECT_EQ(reports_during([] { CHECK_THROWS_AS(panics(), std::logic_error); }), 1);
    // After the check, panics are reported again.
    EXPECT_EQ(reports_during([] {
                  CHECK_THROWS(panics());
                  panics();
              }),
              1);
}

TEST(CheckContext, NamesTheRowOfATableThatFails) {
    struct Row {
        int input;
        int doubled;
    };
    // Row {3, 7} is the wrong one, as 3 * 2 is 6. The two rows before it pass, and the panic ends
    // the loop before {4, 8} is reached.
    const Row rows[] = {{0, 0}, {2, 4}, {3, 7}, {4, 8}};
    const auto panic = panic_of([&] {
        for (const Row& row : rows) {
            // Must stand before the check, because a context is added to panics raised while it is
            // open. It closes at the end of the pass, so earlier rows leave no lines in the
            // message.
            CHECK_CONTEXT(row.input, row.doubled);
            CHECK_EQ(row.input * 2, row.doubled);
        }
    });
    ASSERT_TRUE(panic.has_value());
    EXPECT_EQ(panic->message,
              "assertion `left == right` failed\n  left: 6\n right: 7\n  with row.input = 3\n"
              "  with row.doubled = 7");
}

TEST(CheckContext, ListsActiveContextsInTheOrderEntered) {
    const std::string name = "outer";
    // The inner block has closed before the check fails, so 1 + 1 and 'x' are missing from the
    // expected text.
    EXPECT_EQ(message_of([&] {
                  CHECK_CONTEXT(name);
                  { CHECK_CONTEXT(1 + 1, 'x'); }
                  // The quoted source has to be split into one piece per value, so a comma inside
                  // braces or parentheses must not count as a separator.
                  CHECK_CONTEXT(std::vector<int>{1, 2}, (std::pair<int, int>{3, 4}));
                  CHECK(name.empty());
              }),
              "assertion failed: name.empty()\n  with name = \"outer\"\n"
              "  with std::vector<int>{1, 2} = [1, 2]\n"
              "  with (std::pair<int, int>{3, 4}) = (3, 4)");
    EXPECT_EQ(message_of([] {
                  // Harder text to split: a digit separator that looks like a quote, a comma as a
                  // character, a comma and escaped quotes inside a text, and a closing parenthesis
                  // in a character literal. Four arguments must still give four lines. The left
                  // side keeps the spelling 1'000'000, while the right side prints the value
                  // 1000000.
                  CHECK_CONTEXT(1'000'000, ',', "a, \"b\"", (std::pair<int, char>{2, ')'}));
                  CHECK(false);
              }),
              "assertion failed: false\n  with 1'000'000 = 1000000\n  with ',' = ','\n"
              "  with \"a, \\\"b\\\"\" = \"a, \\\"b\\\"\"\n"
              "  with (std::pair<int, char>{2, ')'}) = (2, ')')");
    // Once its scope has ended, a context adds nothing.
    EXPECT_EQ(message_of([] { CHECK(false); }), "assertion failed: false");
}

std::string made_text() {
    return std::string(40, 'm');  // longer than a short string, so a dangling copy would show
}

TEST(CheckContext, KeepsTemporariesByValueAndOthersByReference) {
    int counter = 1;
    EXPECT_EQ(message_of([&] {
                  // The result of made_text() is a temporary, gone after this statement, so the
                  // context has to own it. counter is a named variable, read when the message is
                  // built, which is why the message shows 5 and not 1.
                  CHECK_CONTEXT(made_text(), counter);
                  counter = 5;
                  CHECK(counter == 1);
              }),
              "assertion failed: counter == 1\n  with made_text() = \"" + made_text() +
                  "\"\n  with counter = 5");
}

TEST(CheckContext, EndsEveryPanicOfItsThreadAndNoOther) {
    // Contexts belong to the panic and not to the check macros, so a direct call to
    // platform::panic gets the line as well.
    EXPECT_EQ(message_of([] {
                  CHECK_CONTEXT("case a");
                  platform::panic("direct");
              }),
              "direct\n  with \"case a\" = \"case a\"");
    EXPECT_EQ(message_of([] {
                  CHECK_CONTEXT("main thread");
                  std::optional<std::string> other;
                  // The new thread starts without contexts, so its failure reads bare although the
                  // starting thread has one open. join() comes before other is read. The CHECK_EQ
                  // after it then passes, which gives "(no panic)" for the whole body.
                  std::thread([&] { other = message_of([] { CHECK(false); }); }).join();
                  CHECK_EQ(other, "assertion failed: false");
              }),
              "(no panic)");
}

TEST(CheckContext, IsAddedOnceToAThrowCheckThatFails) {
    // CHECK_NOTHROW catches one panic and raises another that quotes it. Both happen inside the
    // same context, yet its line must appear once.
    EXPECT_EQ(message_of([] {
                  CHECK_CONTEXT(7);
                  CHECK_NOTHROW(panics());
              }),
              "assertion failed: panics() threw platform::Panic: store is gone\n  with 7 = 7");
    // A context entered inside the expression belongs to the panic that it raised.
    EXPECT_EQ(message_of([] {
                  CHECK_CONTEXT(1);
                  // Turning source into text replaces line breaks and indentation with single
                  // spaces and leaves the inner macro names as they are, hence the one-line lambda
                  // in the expected message. Context 2 has closed by the time the outer check
                  // fails, so its line comes from the quoted panic and stands before the line of
                  // context 1.
                  CHECK_NOTHROW([] {
                      CHECK_CONTEXT(2);
                      CHECK(false);
                  }());
              }),
              "assertion failed: [] { CHECK_CONTEXT(2); CHECK(false); }() threw platform::Panic: "
              "assertion failed: false\n  with 2 = 2\n  with 1 = 1");
}

TEST(CheckLocation, IsWhereTheMacroNameStands) {
    const std::string file = __FILE__;
    // Each check below starts in column 9 of its line.
    // clang-format off
    const auto condition = panic_of([] {
        CHECK(1 + 1 == 3);
    });
    // __LINE__ is taken two lines below the check, past the closing of the lambda, so 2 is
    // subtracted. Moving either line means changing the number.
    const int condition_line = __LINE__ - 2;
    const auto equality = panic_of([] {
        CHECK_EQ(2, 3);
    });
    const int equality_line = __LINE__ - 2;
    const auto presence = panic_of([] {
        CHECK_SOME(std::optional<int>());
    });
    const int presence_line = __LINE__ - 2;
    // clang-format on

    ASSERT_TRUE(condition && equality && presence);
    // A location reads file:line:column. Columns count from one, so eight spaces of indentation
    // give 9, and a formatter that pulled the lambda onto one line would break both numbers.
    EXPECT_EQ(condition->location, file + ":" + std::to_string(condition_line) + ":9");
    EXPECT_EQ(equality->location, file + ":" + std::to_string(equality_line) + ":9");
    EXPECT_EQ(presence->location, file + ":" + std::to_string(presence_line) + ":9");
    // Holds when the build gives the compiler this relative path; an absolute one would show up in
    // __FILE__ and fail here.
    EXPECT_EQ(file, "tests/suite/check_message_test.cpp");
}

}  // namespace
