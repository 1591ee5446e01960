#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crates/service/tests/upsert_result_text_form.hpp"
#include "db/repository.hpp"
#include "panic_recorder.hpp"
#include "runner/check.hpp"
#include "runner/text_form.hpp"

namespace {

using service::db::Conflict;
using service::db::Updated;
using service::db::UpsertResult;
using suite_tests::panic_of;

// A type of the user's own, given a text form through the extension point.
struct Money {
    std::int64_t cents;
    friend bool operator==(const Money&, const Money&) = default;
};

}  // namespace

template <>
struct runner::TextForm<Money> {
    static std::string of(const Money& money) { return text_form(money.cents) + " cents"; }
};

namespace {

std::string equality_message(std::string_view left, std::string_view right) {
    return "assertion `left == right` failed\n  left: " + std::string(left) +
           "\n right: " + std::string(right);
}

std::string message_of(const std::function<void()>& body) {
    const auto panic = panic_of(body);
    return panic ? panic->message : "(no panic)";
}

TEST(ConditionCheck, RepeatsTheConditionAsWritten) {
    const std::string_view text = "CREATE TABLE IF NOT EXISTS items";
    const bool deactivated = false;
    EXPECT_EQ(message_of([&] { CHECK(text.contains("recipients")); }),
              "assertion failed: text.contains(\"recipients\")");
    EXPECT_EQ(message_of([&] { CHECK(!text.contains("items")); }),
              "assertion failed: !text.contains(\"items\")");
    EXPECT_EQ(message_of([&] { CHECK(deactivated); }), "assertion failed: deactivated");
    EXPECT_EQ(message_of([&] {
                  CHECK(std::vector<int>{1, 2}.size() == 3);
              }),
              "assertion failed: std::vector<int>{1, 2}.size() == 3");
}

TEST(ConditionCheck, PassesWithoutPanicAndEvaluatesOnce) {
    int calls = 0;
    EXPECT_FALSE(panic_of([&] { CHECK(++calls == 1); }).has_value());
    EXPECT_EQ(calls, 1);
}

TEST(EqualityCheck, PrintsProducedLeftAndExpectedRight) {
    struct Case {
        std::function<void()> check;
        std::string left;
        std::string right;
    };
    const std::vector<Case> cases = {
        {[] { CHECK_EQ(UpsertResult{Updated{2}}, UpsertResult{Updated{1}}); },
         "Updated { new_version: 2 }", "Updated { new_version: 1 }"},
        {[] {
             CHECK_EQ((UpsertResult{Conflict{0, 1}}), UpsertResult{Updated{1}});
         },
         "Conflict { expected: 0, actual: 1 }", "Updated { new_version: 1 }"},
        {[] {
             CHECK_EQ(UpsertResult{Updated{2}}, UpsertResult{Conflict{0, 1}});
         },
         "Updated { new_version: 2 }", "Conflict { expected: 0, actual: 1 }"},
        {[] {
             CHECK_EQ((UpsertResult{Conflict{-5, 1}}), UpsertResult{Conflict{-5, 2}});
         },
         "Conflict { expected: -5, actual: 1 }", "Conflict { expected: -5, actual: 2 }"},
        {[] {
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
    EXPECT_FALSE(panic_of([] { CHECK_EQ(std::vector<int>{7}.size(), 1); }).has_value());
    // A plain == would convert -1 to the largest count and call them equal.
    EXPECT_EQ(message_of([] { CHECK_EQ(std::numeric_limits<std::size_t>::max(), -1); }),
              equality_message("18446744073709551615", "-1"));
}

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

TEST(PresenceCheck, FailsWithItsMessageAlone) {
    EXPECT_EQ(message_of([] { CHECK_SOME(std::optional<int>(), "item should still exist"); }),
              "item should still exist");
    EXPECT_EQ(message_of([] { CHECK_SOME(std::optional<int>()); }),
              "expected a value, found an empty optional");
}

TEST(PresenceCheck, YieldsTheValue) {
    const std::string moved = CHECK_SOME(std::optional<std::string>("aggregate"), "aggregate");
    EXPECT_EQ(moved, "aggregate");

    std::optional<std::string> named("kept");
    std::string& lent = CHECK_SOME(named);
    lent += " and changed";
    EXPECT_EQ(*named, "kept and changed");

    const std::optional<int> constant(5);
    EXPECT_EQ(&CHECK_SOME(constant, "constant"), &*constant);
}

TEST(CheckLocation, IsWhereTheMacroNameStands) {
    const std::string file = __FILE__;
    // Each check below starts in column 9 of its line.
    // clang-format off
    const auto condition = panic_of([] {
        CHECK(1 + 1 == 3);
    });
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
    EXPECT_EQ(condition->location, file + ":" + std::to_string(condition_line) + ":9");
    EXPECT_EQ(equality->location, file + ":" + std::to_string(equality_line) + ":9");
    EXPECT_EQ(presence->location, file + ":" + std::to_string(presence_line) + ":9");
    EXPECT_EQ(file, "tests/suite/check_message_test.cpp");
}

}  // namespace
