// GoogleMock's matchers, mocks, expectations and actions, passing and failing on purpose, built
// both against the runner's layer and against GoogleMock: the script compares the programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::_;
using ::testing::AllOf;
using ::testing::AnyNumber;
using ::testing::AnyOf;
using ::testing::AtLeast;
using ::testing::AtMost;
using ::testing::Between;
using ::testing::ByMove;
using ::testing::Contains;
using ::testing::DoAll;
using ::testing::DoubleEq;
using ::testing::DoubleNear;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::Eq;
using ::testing::Expectation;
using ::testing::Field;
using ::testing::Ge;
using ::testing::Gt;
using ::testing::HasSubstr;
using ::testing::InSequence;
using ::testing::Invoke;
using ::testing::InvokeWithoutArgs;
using ::testing::IsEmpty;
using ::testing::IsNull;
using ::testing::Key;
using ::testing::Le;
using ::testing::Lt;
using ::testing::MockFunction;
using ::testing::Ne;
using ::testing::NiceMock;
using ::testing::Not;
using ::testing::NotNull;
using ::testing::Optional;
using ::testing::Pair;
using ::testing::Pointee;
using ::testing::Property;
using ::testing::ResultOf;
using ::testing::Return;
using ::testing::ReturnArg;
using ::testing::ReturnRef;
using ::testing::SaveArg;
using ::testing::Sequence;
using ::testing::SetArgPointee;
using ::testing::SetArgReferee;
using ::testing::SizeIs;
using ::testing::StartsWith;
using ::testing::StrCaseEq;
using ::testing::StrEq;
using ::testing::StrictMock;
using ::testing::StrNe;
using ::testing::Truly;
using ::testing::UnorderedElementsAre;
using ::testing::WithArg;

// The methods differ in what a mock has to handle: a const method, void, bool and int results, a
// string taken by reference, and results written through a pointer or a reference.
class Store {
  public:
    virtual ~Store() = default;
    virtual int get(const std::string& key) const = 0;
    virtual void put(const std::string& key, int value) = 0;
    virtual bool remove(int id) = 0;
    virtual int size() = 0;
    virtual void fill(int* out) = 0;
    virtual void fill_ref(int& out) = 0;
};

// The override qualifier makes the compiler reject a mock method whose signature drifts from
// Store's. Without an action, a call gives the return type's default: 0 for int, false for bool.
class MockStore : public Store {
  public:
    MOCK_METHOD(int, get, (const std::string& key), (const, override));
    MOCK_METHOD(void, put, (const std::string& key, int value), (override));
    MOCK_METHOD(bool, remove, (int id), (override));
    MOCK_METHOD(int, size, (), (override));
    MOCK_METHOD(void, fill, (int* out), (override));
    MOCK_METHOD(void, fill_ref, (int& out), (override));
};

// The older macro family, with the number of arguments in the macro's name and constness chosen by
// a separate macro. There is no base class, so calls must go through this type.
class Legacy {
  public:
    MOCK_METHOD0(count, int());
    MOCK_METHOD2(add, int(int, int));
    MOCK_CONST_METHOD1(name, std::string(int));
};

class Overloaded {
  public:
    MOCK_METHOD(int, value, (), ());
    MOCK_METHOD(int, value, (), (const));
    // The return type needs its own parentheses: the preprocessor would otherwise split it at the
    // comma in std::pair<int, int>.
    MOCK_METHOD((std::pair<int, int>), pair, (int), ());
    // A move-only result, which an ordinary Return cannot hand out by copying.
    MOCK_METHOD(std::unique_ptr<int>, make, (), ());
};

struct Point {
    int x;
    int y;
    // Const because Property takes a pointer to a const member function.
    int sum() const { return x + y; }
};

MATCHER(IsEven, "") {
    return arg % 2 == 0;
}

// The remainder is written to the listener whether or not the value matches. For 7 and a divisor
// of 3 the explanation reads "where the remainder is 1".
MATCHER_P(IsDivisibleBy, n, "") {
    *result_listener << "where the remainder is " << (arg % n);
    return arg % n == 0;
}

// Both bounds belong to the range. The description is built from the parameters, so InRange(1, 5)
// reads "is in range [1, 5]".
MATCHER_P2(InRange, low, high,
           "is in range [" + ::testing::PrintToString(low) + ", " + ::testing::PrintToString(high) +
               "]") {
    return low <= arg && arg <= high;
}

// Uses the first argument and ignores the others: for add(1, 2) it returns 2.
ACTION(ReturnTwice) {
    return arg0 * 2;
}

// The amount is fixed when the expectation is set and arg0 comes from the call: AddTo(10) on
// add(5, 0) returns 15.
ACTION_P(AddTo, amount) {
    return arg0 + amount;
}

int triple(int n) {
    return n * 3;
}

// Matchers on their own, through EXPECT_THAT.

TEST(Matchers, Pass) {
    const std::vector<int> v{1, 2, 3};
    const std::string s = "hello world";
    int n = 5;
    int* p = &n;
    int* none = nullptr;
    EXPECT_THAT(5, Eq(5));
    EXPECT_THAT(5, _);
    EXPECT_THAT(5, ::testing::A<int>());
    EXPECT_THAT(5, AllOf(Gt(1), Lt(9), Ne(4), Ge(5), Le(5)));
    EXPECT_THAT(5, AnyOf(1, 5));
    // A plain value stands for Eq of that value, here and inside AnyOf, ElementsAre, Pair and the
    // like.
    EXPECT_THAT(5, Not(6));
    EXPECT_THAT(p, NotNull());
    EXPECT_THAT(none, IsNull());
    EXPECT_THAT(p, Pointee(5));
    EXPECT_THAT(true, ::testing::IsTrue());
    EXPECT_THAT(0, ::testing::IsFalse());
    EXPECT_THAT(s, StartsWith("hello"));
    EXPECT_THAT(s, EndsWith("world"));
    EXPECT_THAT(s, HasSubstr("o w"));
    EXPECT_THAT(s, StrEq("hello world"));
    EXPECT_THAT(s, StrNe("bye"));
    EXPECT_THAT(s, StrCaseEq("HELLO World"));
    EXPECT_THAT(s, ::testing::StrCaseNe("bye"));
    // ContainsRegex is content with a part of the string, here "llo", while MatchesRegex on the
    // next line must cover the string from "h" to "d".
    EXPECT_THAT(s, ::testing::ContainsRegex("l+o"));
    EXPECT_THAT(s, ::testing::MatchesRegex("h.*d"));
    EXPECT_THAT(1.0, DoubleEq(1.0));
    // The difference of about 0.1 lies within the allowed 0.2.
    EXPECT_THAT(1.0, DoubleNear(1.1, 0.2));
    EXPECT_THAT(1.0f, ::testing::FloatEq(1.0f));
    EXPECT_THAT(v, ElementsAre(1, 2, 3));
    EXPECT_THAT(v, ElementsAre(1, _, Gt(2)));
    EXPECT_THAT(v, ElementsAreArray({1, 2, 3}));
    // The order is free but the count is not: each element must pair with a matcher of its own.
    EXPECT_THAT(v, UnorderedElementsAre(3, 1, 2));
    EXPECT_THAT(v, Contains(2));
    EXPECT_THAT(v, Each(Gt(0)));
    EXPECT_THAT(v, SizeIs(3));
    EXPECT_THAT(v, Not(IsEmpty()));
    EXPECT_THAT(v, ::testing::ContainerEq(std::vector<int>{1, 2, 3}));
    // The set given here may hold more than v does, as with 0 and 4; for IsSupersetOf it is v that
    // may hold more, as with 2.
    EXPECT_THAT(v, ::testing::IsSubsetOf({0, 1, 2, 3, 4}));
    EXPECT_THAT(v, ::testing::IsSupersetOf({3, 1}));
    EXPECT_THAT(std::make_pair(1, std::string("a")), Pair(1, "a"));
    const std::map<std::string, int> m{{"a", 1}};
    EXPECT_THAT(m, Contains(Key("a")));
    EXPECT_THAT(std::optional<int>(4), Optional(4));
    // The parentheses around Point{1, 2} keep the macro from taking the comma in the braces as an
    // argument separator.
    EXPECT_THAT((Point{1, 2}), Field(&Point::x, 1));
    EXPECT_THAT((Point{1, 2}), Property(&Point::sum, 3));
    // The matcher is applied to the function's result: triple(2) is 6.
    EXPECT_THAT(2, ResultOf(triple, 6));
    EXPECT_THAT(4, Truly([](int x) { return x > 3; }));
    EXPECT_THAT(4, IsEven());
    EXPECT_THAT(9, IsDivisibleBy(3));
    EXPECT_THAT(4, InRange(1, 5));
    EXPECT_TRUE(::testing::Matches(Gt(2))(3));
    EXPECT_TRUE(::testing::Value(3, Gt(2)));
    // The needle comes first and the haystack second. These are predicate formatters, not
    // matchers, so they need EXPECT_PRED_FORMAT2.
    EXPECT_PRED_FORMAT2(::testing::IsSubstring, "ell", "hello");
    EXPECT_PRED_FORMAT2(::testing::IsNotSubstring, "xyz", "hello");
    // Gt(0) fits many types; storing it in a Matcher<int> settles the type, and it can then be
    // passed around as a value.
    const ::testing::Matcher<int> positive = Gt(0);
    EXPECT_THAT(1, positive);
    ASSERT_THAT(v, SizeIs(Ge(1)));
}

TEST(Matchers, FailEq) {
    int v = 1;
    EXPECT_THAT(v, Eq(2));
}

// The value 3 fails each check in its own way: it is not above 5; it passes Gt(1) but not Lt(2);
// it equals neither alternative; and it equals the value that Not excludes.
TEST(Matchers, FailCompare) {
    const int small = 3;
    EXPECT_THAT(small, Gt(5));
    EXPECT_THAT(small, AllOf(Gt(1), Lt(2)));
    EXPECT_THAT(small, AnyOf(1, 2));
    EXPECT_THAT(small, Not(3));
}

TEST(Matchers, FailSize) {
    const std::vector<int> v{1};
    EXPECT_THAT(v, SizeIs(2));
    EXPECT_THAT(v, IsEmpty());
}

// Three ways to fail: one element where two are wanted, a wrong value at index 1 (3 instead of 2),
// and a matcher unmet at index 1, since 3 is not below 3.
TEST(Matchers, FailElements) {
    const std::vector<int> one{1};
    const std::vector<int> two{1, 3};
    EXPECT_THAT(one, ElementsAre(1, 2));
    EXPECT_THAT(two, ElementsAre(1, 2));
    EXPECT_THAT(two, ElementsAre(Gt(0), Lt(3)));
}

// Contains fails because no element is 5; Each fails on the last element alone, as 1 and 2 are
// below 3.
TEST(Matchers, FailContainers) {
    const std::vector<int> v{1, 2, 3};
    EXPECT_THAT(v, Contains(5));
    EXPECT_THAT(v, Each(Lt(3)));
}

TEST(Matchers, FailStrings) {
    const std::string s = "hello";
    EXPECT_THAT(s, StartsWith("bye"));
    EXPECT_THAT(s, HasSubstr("xyz"));
    EXPECT_THAT(s, StrEq("hullo"));
    EXPECT_THAT(s, EndsWith("x"));
}

TEST(Matchers, FailPointers) {
    int n = 2;
    int* p = &n;
    EXPECT_THAT(p, Pointee(3));
    EXPECT_THAT(p, IsNull());
}

// One part is wrong at a time: x is 1, the sum is 3, the pair differs in its second half, and the
// optional holds 4.
TEST(Matchers, FailStructs) {
    const Point point{1, 2};
    EXPECT_THAT(point, Field(&Point::x, 5));
    EXPECT_THAT(point, Property(&Point::sum, 7));
    EXPECT_THAT(std::make_pair(1, 2), Pair(1, 3));
    EXPECT_THAT(std::optional<int>(4), Optional(5));
}

// The failing sides are 3 % 2 = 1, 7 % 3 = 1, 9 above the upper bound of 5, and 3 > 3, which is
// false.
TEST(Matchers, FailUserMatchers) {
    EXPECT_THAT(3, IsEven());
    EXPECT_THAT(7, IsDivisibleBy(3));
    EXPECT_THAT(9, InRange(1, 5));
    EXPECT_THAT(3, Truly([](int x) { return x > 3; }));
}

TEST(Matchers, FailAssert) {
    // A failed ASSERT_THAT returns from the test, so the check after it does not run and one
    // failure is reported.
    ASSERT_THAT(1, Eq(2));
    EXPECT_THAT(1, Eq(3));
}

TEST(Matchers, FailDoubles) {
    // The values are 1.0 apart, twice the allowed 0.5.
    EXPECT_THAT(1.0, DoubleNear(2.0, 0.5));
    EXPECT_THAT(1.5, DoubleEq(2.5));
}

// Mocks and expectations.

TEST(Mocks, PassBasic) {
    MockStore store;
    // The first call uses the WillOnce action and later ones the WillRepeatedly action, hence 1,
    // 2, 2. Without Times, this pair of clauses asks for at least one call.
    EXPECT_CALL(store, get("a")).WillOnce(Return(1)).WillRepeatedly(Return(2));
    EXPECT_CALL(store, put(StartsWith("k"), Gt(0))).Times(2);
    EXPECT_CALL(store, remove(_)).Times(AnyNumber()).WillRepeatedly(Return(true));
    EXPECT_EQ(store.get("a"), 1);
    EXPECT_EQ(store.get("a"), 2);
    EXPECT_EQ(store.get("a"), 2);
    store.put("k1", 1);
    store.put("k2", 2);
    EXPECT_TRUE(store.remove(4));
}

TEST(Mocks, PassCardinalities) {
    MockStore store;
    EXPECT_CALL(store, size()).Times(AtLeast(2)).WillRepeatedly(Return(3));
    // Never called below, which AtMost(1) allows.
    EXPECT_CALL(store, remove(1)).Times(AtMost(1));
    // Two calls are allowed but there is one action, so the second remove(2) falls back to the
    // default value, false.
    EXPECT_CALL(store, remove(2)).Times(Between(1, 2)).WillOnce(Return(true));
    EXPECT_CALL(store, remove(3)).Times(::testing::Exactly(0));
    EXPECT_EQ(store.size(), 3);
    EXPECT_EQ(store.size(), 3);
    EXPECT_EQ(store.size(), 3);
    EXPECT_TRUE(store.remove(2));
    EXPECT_FALSE(store.remove(2));
}

// Expectations are tried from the newest to the oldest. The first remove(7) uses up the newer one,
// which then retires, so the second reaches the older and gets false. Without RetiresOnSaturation
// the newer one would still match, and the second call would fail as one too many.
TEST(Mocks, PassNewerFirst) {
    MockStore store;
    EXPECT_CALL(store, remove(_)).WillRepeatedly(Return(false));
    EXPECT_CALL(store, remove(7)).WillOnce(Return(true)).RetiresOnSaturation();
    EXPECT_TRUE(store.remove(7));
    EXPECT_FALSE(store.remove(7));
    EXPECT_FALSE(store.remove(1));
}

TEST(Mocks, PassOnCall) {
    NiceMock<MockStore> store;
    ON_CALL(store, get(_)).WillByDefault(Return(9));
    // The newer ON_CALL wins where both match, so "x" gives 1 and "y" falls through to 9.
    ON_CALL(store, get("x")).WillByDefault(Return(1));
    EXPECT_EQ(store.get("x"), 1);
    EXPECT_EQ(store.get("y"), 9);
    EXPECT_EQ(store.size(), 0);
    // An expectation without an action uses the ON_CALL default, so the call below still returns
    // 9.
    EXPECT_CALL(store, get(_));
    EXPECT_EQ(store.get("z"), 9);
}

TEST(Mocks, PassSequences) {
    MockStore store;
    {
        // Orders the expectations set while this object is in scope; those after the block are not
        // bound by it.
        InSequence in_order;
        EXPECT_CALL(store, remove(1)).WillOnce(Return(true));
        EXPECT_CALL(store, remove(2)).WillOnce(Return(false));
    }
    // Two sequences make a partial order: "c" must follow both "a" and "b", which are free between
    // themselves. The calls below use that freedom and put "b" first.
    Sequence first, second;
    EXPECT_CALL(store, put("a", _)).InSequence(first);
    EXPECT_CALL(store, put("b", _)).InSequence(second);
    EXPECT_CALL(store, put("c", _)).InSequence(first, second);
    EXPECT_TRUE(store.remove(1));
    EXPECT_FALSE(store.remove(2));
    store.put("b", 0);
    store.put("a", 0);
    store.put("c", 0);
    // Keeps a handle on the expectation, so that After can make get wait until size has been
    // called.
    const Expectation sized = EXPECT_CALL(store, size()).WillOnce(Return(1));
    EXPECT_CALL(store, get(_)).After(sized).WillOnce(Return(2));
    EXPECT_EQ(store.size(), 1);
    EXPECT_EQ(store.get("q"), 2);
}

TEST(Mocks, PassActions) {
    MockStore store;
    int saved = 0;
    // The four actions are used up in order by the calls with 5, 4, 0 and 8. DoAll runs its
    // actions in turn and returns the last one's result, so 5 is saved and true comes back.
    EXPECT_CALL(store, remove(_))
        .WillOnce(DoAll(SaveArg<0>(&saved), Return(true)))
        .WillOnce(Invoke([](int id) { return id > 3; }))
        .WillOnce(InvokeWithoutArgs([] { return true; }))
        .WillOnce([](int id) { return id == 8; });
    EXPECT_CALL(store, fill(_)).WillOnce(SetArgPointee<0>(42));
    EXPECT_CALL(store, fill_ref(_)).WillOnce(SetArgReferee<0>(43));
    EXPECT_CALL(store, get(_)).WillOnce(WithArg<0>([](const std::string& key) {
        return static_cast<int>(key.size());
    }));
    EXPECT_TRUE(store.remove(5));
    EXPECT_EQ(saved, 5);
    EXPECT_TRUE(store.remove(4));
    EXPECT_TRUE(store.remove(0));
    EXPECT_TRUE(store.remove(8));
    int out = 0;
    store.fill(&out);
    EXPECT_EQ(out, 42);
    store.fill_ref(out);
    EXPECT_EQ(out, 43);
    EXPECT_EQ(store.get("four"), 4);
}

TEST(Mocks, PassLegacyAndOverloads) {
    Legacy legacy;
    EXPECT_CALL(legacy, count()).WillOnce(Return(3));
    EXPECT_CALL(legacy, add(1, 2)).WillOnce(ReturnTwice());
    EXPECT_CALL(legacy, add(5, _)).WillOnce(AddTo(10));
    EXPECT_CALL(legacy, name(_)).WillOnce(Return("n"));
    EXPECT_EQ(legacy.count(), 3);
    EXPECT_EQ(legacy.add(1, 2), 2);
    EXPECT_EQ(legacy.add(5, 0), 15);
    EXPECT_EQ(legacy.name(1), "n");
    Overloaded overloaded;
    // The same object seen as const, which is how EXPECT_CALL and the calls below reach the const
    // overload of value.
    const Overloaded& constant = overloaded;
    EXPECT_CALL(overloaded, value()).WillOnce(Return(1));
    EXPECT_CALL(constant, value()).WillOnce(Return(2));
    EXPECT_CALL(overloaded, pair(_)).WillOnce(Return(std::make_pair(3, 4)));
    // ByMove lets Return give away the pointer. The value can be moved out once, so this action
    // serves a single call.
    EXPECT_CALL(overloaded, make()).WillOnce(Return(ByMove(std::make_unique<int>(6))));
    EXPECT_EQ(overloaded.value(), 1);
    EXPECT_EQ(constant.value(), 2);
    EXPECT_EQ(overloaded.pair(0).second, 4);
    EXPECT_EQ(*overloaded.make(), 6);
}

TEST(Mocks, PassMockFunction) {
    MockFunction<int(int)> callback;
    EXPECT_CALL(callback, Call(2)).WillOnce(ReturnArg<0>());
    const std::function<int(int)> function = callback.AsStdFunction();
    EXPECT_EQ(function(2), 2);
    MockFunction<void()> tick;
    // Call without an argument list matches whatever the arguments are. The direct call and the
    // one through the std::function both count towards the two.
    EXPECT_CALL(tick, Call).Times(2);
    tick.Call();
    tick.AsStdFunction()();
}

TEST(Mocks, PassVerifyAndClear) {
    MockStore store;
    EXPECT_CALL(store, size()).WillOnce(Return(1));
    EXPECT_EQ(store.size(), 1);
    // Checks the expectations at once and removes them, so the next one starts on an empty mock
    // and the first is not checked again when the store is destroyed.
    EXPECT_TRUE(::testing::Mock::VerifyAndClearExpectations(&store));
    EXPECT_CALL(store, size()).WillOnce(Return(2));
    EXPECT_EQ(store.size(), 2);
}

TEST(Mocks, PassDefaultValues) {
    NiceMock<MockStore> store;
    EXPECT_EQ(store.get("a"), 0);
    EXPECT_FALSE(store.remove(1));
    std::string text = "t";
    MockFunction<std::string&()> reference;
    EXPECT_CALL(reference, Call()).WillOnce(ReturnRef(text));
    // Comparing addresses shows that ReturnRef hands back the variable itself and not a copy.
    EXPECT_EQ(&reference.Call(), &text);
}

// The call with 4 matches nothing and fails; the call with 3 then meets the expectation, so
// nothing more is reported when the store is destroyed.
TEST(Mocks, FailUnexpectedArguments) {
    MockStore store;
    EXPECT_CALL(store, remove(3)).WillOnce(Return(true));
    store.remove(4);
    store.remove(3);
}

TEST(Mocks, FailNeverCalled) {
    MockStore store;
    // No call comes, so the failure appears when the store is destroyed at the end of the test.
    EXPECT_CALL(store, remove(3));
}

TEST(Mocks, FailCalledTooOften) {
    MockStore store;
    EXPECT_CALL(store, size()).WillOnce(Return(1));
    store.size();
    store.size();
}

TEST(Mocks, FailTooFewTimes) {
    MockStore store;
    EXPECT_CALL(store, put(_, _)).Times(3);
    store.put("a", 1);
}

TEST(Mocks, FailAtLeast) {
    MockStore store;
    EXPECT_CALL(store, size()).Times(AtLeast(2)).WillRepeatedly(Return(0));
    store.size();
}

// StrictMock turns a call to a method without expectations into a failure; a plain mock would just
// warn.
TEST(Mocks, FailStrict) {
    StrictMock<MockStore> store;
    store.remove(1);
}

TEST(Mocks, FailStrictString) {
    StrictMock<MockStore> store;
    store.put("key", 3);
}

// The call ("b", 2) matches neither: the first expectation wants "a" and 1, the second a value
// above 5. The other two calls meet one expectation each, so the report is about the first call
// alone.
TEST(Mocks, FailNoMatchOfTwo) {
    MockStore store;
    EXPECT_CALL(store, put("a", 1));
    EXPECT_CALL(store, put(_, Gt(5)));
    store.put("b", 2);
    store.put("a", 1);
    store.put("a", 6);
}

// The first remove(2) comes before remove(1) and fails. The next two calls are in order and
// satisfy both expectations.
TEST(Mocks, FailSequence) {
    MockStore store;
    InSequence in_order;
    EXPECT_CALL(store, remove(1));
    EXPECT_CALL(store, remove(2));
    store.remove(2);
    store.remove(1);
    store.remove(2);
}

// Times(2) is met, but there is an action for the first call only. The second returns the default,
// 0, which the last check expects.
TEST(Mocks, FailOutOfActions) {
    MockStore store;
    EXPECT_CALL(store, size()).Times(2).WillOnce(Return(5));
    EXPECT_EQ(store.size(), 5);
    EXPECT_EQ(store.size(), 0);
}

TEST(Mocks, FailVerifyAndClear) {
    MockStore store;
    EXPECT_CALL(store, size());
    // Returns false and also reports the unmet expectation as a failure. The expectation is gone
    // afterwards, so the call to size that follows is merely uninteresting.
    EXPECT_FALSE(::testing::Mock::VerifyAndClearExpectations(&store));
    store.size();
}

// Two failures: the call with 2 is unexpected, and the expected call with 1 never comes.
TEST(Mocks, FailMockFunction) {
    MockFunction<void(int)> callback;
    EXPECT_CALL(callback, Call(1));
    callback.Call(2);
}

TEST(Mocks, FailSaturatedAndActive) {
    MockStore store;
    // An explicit Times is not widened by WillRepeatedly, so the second call is one too many.
    EXPECT_CALL(store, remove(1)).Times(1).WillRepeatedly(Return(true));
    store.remove(1);
    store.remove(1);
}

TEST(Mocks, FailLegacyConst) {
    Legacy legacy;
    EXPECT_CALL(legacy, name(3)).WillOnce(Return("x"));
    legacy.name(4);
    legacy.name(3);
}

}  // namespace
