/*
 * Holds the specifications of one mock method and carries out its calls. With() yields a MockSpec,
 * which adds an OnCallSpec or a TypedExpectation to the FunctionMocker and returns it for further
 * clauses. Invoke then searches the expectations from newest to oldest, counts the call on the one
 * it finds and runs its action, falling back to an ON_CALL action or the default value. It does
 * this bookkeeping under the shared mock_mutex() and releases its hold before actions and reports
 * run. Expectations still unmet are reported when the mocker is verified or destroyed.
 */
#pragma once

#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runner/gmock/actions.hpp"
#include "runner/gmock/cardinality.hpp"
#include "runner/gmock/comparison_matchers.hpp"
#include "runner/gmock/mock_registry.hpp"
#include "runner/gmock/mock_reports.hpp"
#include "runner/gmock/sequences.hpp"
#include "runner/gmock/untyped_expectation.hpp"

// One mock method: its ON_CALL and EXPECT_CALL specifications and the call that picks the
// newest expectation that matches, counts it and runs its action.
namespace testing {
namespace internal {

template <typename F>
class FunctionMocker;

// One matcher per parameter, each taking a const reference, so matching neither copies nor
// consumes the argument.
template <typename... Args>
using ArgumentMatchers = std::tuple<Matcher<const Bare<Args>&>...>;

// With() matches the arguments together as a tuple of values, not references, so copies are made
// for it.
template <typename... Args>
using ArgumentValues = std::tuple<Bare<Args>...>;

template <typename... Args>
constexpr bool copyable_arguments = (std::is_copy_constructible_v<Bare<Args>> && ...);

// Arg can't be deduced through remove_reference_t, so the caller names it. For an int& holding 5
// the text is "@", the address, a space and 5; for an int it is just 5.
template <typename Arg>
void print_argument(std::ostream& out, const std::remove_reference_t<Arg>& value) {
    if constexpr (std::is_reference_v<Arg>) {
        out << "@" << static_cast<const void*>(std::addressof(value)) << " ";
    }
    out << print_text(value);
}

// The parts shared by ON_CALL and EXPECT_CALL: argument matchers and With().
template <typename R, typename... Args>
class ArgumentsSpec {
  public:
    explicit ArgumentsSpec(ArgumentMatchers<Args...> matchers) : matchers_(std::move(matchers)) {}

    // The With() matcher is asked last, so it sees only calls whose arguments each match on their
    // own.
    bool arguments_match(const std::tuple<const Bare<Args>&...>& args) const {
        if (!match_all(args, std::index_sequence_for<Args...>())) {
            return false;
        }
        return !with_ || with_matches(args);
    }

    // "  Expected arg #0: is equal to 3\n           Actual: 4\n" for each that fails.
    void explain_mismatches(const std::tuple<const Bare<Args>&...>& args, std::ostream& out) const {
        explain_each(args, out, std::index_sequence_for<Args...>());
        // A With() mismatch is explained only when the single arguments all match, in line with
        // arguments_match; otherwise the lines above already give the reason.
        if (with_ && match_all(args, std::index_sequence_for<Args...>())) {
            if constexpr (copyable_arguments<Args...>) {
                StringMatchResultListener listener;
                const ArgumentValues<Args...> values = std::apply(
                    [](const auto&... each) { return ArgumentValues<Args...>(each...); }, args);
                if (!with_->MatchAndExplain(values, &listener)) {
                    out << "    Expected args: ";
                    with_->DescribeTo(&out);
                    out << "\n           Actual: don't match";
                    explain_if_not_empty(listener.str(), &out);
                    out << "\n";
                }
            }
        }
    }

    void describe_with(std::ostream& out) const {
        if (with_) {
            out << "    Expected args: ";
            with_->DescribeTo(&out);
            out << "\n";
        }
    }

  protected:
    template <typename M>
    void set_with(const M& matcher) {
        // A null with_ means that there is no With() clause. A second With() replaces the first.
        with_ = std::make_shared<Matcher<const ArgumentValues<Args...>&>>(
            MatcherCast<const ArgumentValues<Args...>&>(matcher));
    }

  private:
    template <std::size_t... is>
    bool match_all(const std::tuple<const Bare<Args>&...>& args, std::index_sequence<is...>) const {
        // Stops at the first argument that fails, so later matchers may not run. Without
        // parameters the fold is true.
        return (std::get<is>(matchers_).Matches(std::get<is>(args)) && ...);
    }

    template <std::size_t... is>
    void explain_each(const std::tuple<const Bare<Args>&...>& args, std::ostream& out,
                      std::index_sequence<is...>) const {
        (explain_one<is>(args, out), ...);
    }

    template <std::size_t i>
    void explain_one(const std::tuple<const Bare<Args>&...>& args, std::ostream& out) const {
        StringMatchResultListener listener;
        const auto& matcher = std::get<i>(matchers_);
        // Matching runs again here with a listener, because the search for an expectation kept
        // only a yes or no.
        if (matcher.MatchAndExplain(std::get<i>(args), &listener)) {
            return;
        }
        out << "  Expected arg #" << i << ": ";
        matcher.DescribeTo(&out);
        out << "\n           Actual: " << print_text(std::get<i>(args));
        explain_if_not_empty(listener.str(), &out);
        out << "\n";
    }

    bool with_matches(const std::tuple<const Bare<Args>&...>& args) const {
        if constexpr (copyable_arguments<Args...>) {
            // The caller has checked that with_ is set. The tuple matcher expects values, so each
            // argument is copied.
            const ArgumentValues<Args...> values = std::apply(
                [](const auto&... each) { return ArgumentValues<Args...>(each...); }, args);
            return with_->Matches(values);
        } else {
            return true;
        }
    }

    ArgumentMatchers<Args...> matchers_;
    std::shared_ptr<Matcher<const ArgumentValues<Args...>&>> with_;
};

template <typename F>
class OnCallSpec;

template <typename R, typename... Args>
class OnCallSpec<R(Args...)> : public ArgumentsSpec<R, Args...> {
  public:
    OnCallSpec(const char* file, int line, ArgumentMatchers<Args...> matchers)
        : ArgumentsSpec<R, Args...>(std::move(matchers)), file_(file), line_(line) {}

    template <typename M>
    OnCallSpec& With(const M& matcher) {
        this->set_with(matcher);
        return *this;
    }
    OnCallSpec& WillByDefault(const Action<R(Args...)>& action) {
        // A later WillByDefault replaces the action. Until one is given the action is empty, and
        // perform_default goes on to the default value.
        action_ = action;
        return *this;
    }

    const Action<R(Args...)>& action() const { return action_; }
    std::string place_text() const {
        return std::string(file_) + ":" + std::to_string(line_) + ":";
    }

  private:
    // Only the pointer is kept, so the text must outlive the spec, as a string literal does.
    const char* file_;
    int line_;
    Action<R(Args...)> action_;
};

template <typename F>
class TypedExpectation;

// One EXPECT_CALL. The untyped base supplies place, call count, cardinality and prerequisites, the
// other base the matchers, and this class adds the actions. Each clause returns *this so that
// clauses can be chained.
template <typename R, typename... Args>
class TypedExpectation<R(Args...)> : public UntypedExpectation, public ArgumentsSpec<R, Args...> {
  public:
    using Function = R(Args...);

    TypedExpectation(const char* file, int line, std::string source_text,
                     ArgumentMatchers<Args...> matchers)
        : UntypedExpectation(file, line, std::move(source_text)),
          ArgumentsSpec<R, Args...>(std::move(matchers)) {}

    template <typename M>
    TypedExpectation& With(const M& matcher) {
        this->set_with(matcher);
        return *this;
    }
    TypedExpectation& Times(int n) { return Times(Exactly(n)); }
    TypedExpectation& Times(const Cardinality& cardinality) {
        std::lock_guard<std::recursive_mutex> hold(mock_mutex());
        set_cardinality(cardinality);
        return *this;
    }
    TypedExpectation& InSequence(const Sequence& s) {
        // Works only after set_self, since the handle for the sequence is made from the shared
        // pointer.
        s.add(Expectation(self_.lock()));
        return *this;
    }
    template <typename... More>
    TypedExpectation& InSequence(const Sequence& s, const More&... more) {
        InSequence(s);
        return InSequence(more...);
    }
    TypedExpectation& After(const ExpectationSet& set) {
        for (const Expectation& before : set) {
            // takes() refuses calls until the prerequisites added here are satisfied.
            add_prerequisite(before.get());
        }
        return *this;
    }
    template <typename... More>
    TypedExpectation& After(const ExpectationSet& set, const More&... more) {
        After(set);
        // Wraps the rest as sets, so single expectations are accepted too and the last one reaches
        // the overload above.
        return After(ExpectationSet(more)...);
    }
    TypedExpectation& WillOnce(Action<R(Args...)> action) {
        std::lock_guard<std::recursive_mutex> hold(mock_mutex());
        // Order matters: the n-th WillOnce serves the n-th call.
        once_.push_back(std::move(action));
        // Without Times() the expected count follows the actions: two WillOnce mean exactly 2, and
        // a WillRepeatedly after them makes it at least 2. An explicit Times() is left alone.
        if (!cardinality_specified()) {
            adopt_implied_cardinality();
        }
        return *this;
    }
    TypedExpectation& WillRepeatedly(Action<R(Args...)> action) {
        std::lock_guard<std::recursive_mutex> hold(mock_mutex());
        repeated_ = std::move(action);
        has_repeated_ = true;
        if (!cardinality_specified()) {
            adopt_implied_cardinality();
        }
        return *this;
    }
    TypedExpectation& RetiresOnSaturation() {
        set_retires_on_saturation();
        return *this;
    }
    operator Expectation() const { return Expectation(self_.lock()); }  // NOLINT

    void set_self(const std::shared_ptr<TypedExpectation>& self) { self_ = self; }

    // With the lock held: whether the call is this expectation's.
    bool takes(const std::tuple<const Bare<Args>&...>& args) const {
        // A retired expectation, or one with open prerequisites, is passed over before its
        // matchers run, so the search goes on to an older one.
        return !is_retired() && all_prerequisites_satisfied() && this->arguments_match(args);
    }

    // With the lock held, after counting the call: the action to run, null for the default.
    const Action<R(Args...)>* action_for_call(std::string& warning) {
        // The check waits for the first call, when the clauses have normally all been given, and
        // the flag keeps the warning from repeating.
        if (!checked_action_count_) {
            checked_action_count_ = true;
            warn_about_action_count(warning);
        }
        // The count already includes this call, so it starts at 1. With two WillOnce, calls 1 and
        // 2 take once_[0] and once_[1]; call 3 takes repeated_ or, without one, adds a warning and
        // gets null.
        const int call = call_count();
        if (call <= static_cast<int>(once_.size())) {
            return &once_[static_cast<std::size_t>(call - 1)];
        }
        if (has_repeated_) {
            return &repeated_;
        }
        if (!once_.empty()) {
            std::ostringstream text;
            text << "\nGMOCK WARNING:\n"
                 << place_text() << "Actions ran out in " << source_text() << "...\nCalled " << call
                 << " times, but only " << once_.size() << " WillOnce()"
                 << (once_.size() == 1 ? " is" : "s are")
                 << " specified - returning default value.\n"
                 << "Stack trace:\n";
            warning += text.str();
        }
        return nullptr;
    }

  private:
    void adopt_implied_cardinality() {
        const int count = static_cast<int>(once_.size());
        imply_cardinality(has_repeated_ ? AtLeast(count) : Exactly(count));
    }

    void warn_about_action_count(std::string& warning) const {
        // An implied cardinality is derived from the actions and so agrees with them. Without any
        // WillOnce there is no number of actions to compare.
        if (!cardinality_specified() || once_.empty()) {
            return;
        }
        const int count = static_cast<int>(once_.size());
        const int upper = cardinality().ConservativeUpperBound();
        const int lower = cardinality().ConservativeLowerBound();
        std::ostringstream text;
        // Times(3) with one WillOnce has too few, as 1 < 3, unless WillRepeatedly covers the rest.
        // Times(1) with two has too many. So has Times(2) with two WillOnce and a WillRepeatedly,
        // because both bounds equal 2 and the repeated action would have no call left.
        if (!has_repeated_ && count < upper) {
            text << "\nGMOCK WARNING:\n"
                 << place_text() << "Too few actions specified in " << source_text()
                 << "...\nExpected to be ";
            cardinality().DescribeTo(&text);
            text << ", but has only " << count << " WillOnce()" << (count == 1 ? "" : "s") << ".";
        } else if (count > upper || (has_repeated_ && upper == count && lower == count)) {
            text << "\nGMOCK WARNING:\n"
                 << place_text() << "Too many actions specified in " << source_text()
                 << "...\nExpected to be ";
            cardinality().DescribeTo(&text);
            text << ", but has " << count << " WillOnce()" << (count == 1 ? "" : "s") << ".";
        }
        warning += text.str();
    }

    // Weak, since a shared pointer to itself would keep the expectation alive for ever.
    std::weak_ptr<TypedExpectation> self_;
    std::vector<Action<R(Args...)>> once_;
    Action<R(Args...)> repeated_;
    bool has_repeated_ = false;
    bool checked_action_count_ = false;
};

// What EXPECT_CALL(mock, method) passes for a method named without its arguments.
struct WithoutMatchers {};

// What EXPECT_CALL(mock, method(matchers)) and ON_CALL name before their clauses.
template <typename F>
class MockSpec;

// Carries the mocker, the object and the matchers from With() to one of the two Internal methods,
// which registers the specification and returns it for the clauses that follow.
template <typename R, typename... Args>
class MockSpec<R(Args...)> {
  public:
    MockSpec(FunctionMocker<R(Args...)>* mocker, const void* owner,
             ArgumentMatchers<Args...> matchers)
        : mocker_(mocker), owner_(owner), matchers_(std::move(matchers)) {}

    // EXPECT_CALL's second step hands back this call pattern: `method(m...)` and `method` alike.
    MockSpec& operator()(const WithoutMatchers&, const void*) { return *this; }

    TypedExpectation<R(Args...)>& InternalExpectedAt(const char* file, int line, const char* object,
                                                     const char* call) {
        // The text, for example "EXPECT_CALL(mock, Add(1, 2))", names the expectation in later
        // warnings and failures.
        return mocker_->add_expectation(owner_, file, line,
                                        std::string("EXPECT_CALL(") + object + ", " + call + ")",
                                        matchers_);
    }
    OnCallSpec<R(Args...)>& InternalDefaultActionSetAt(const char* file, int line, const char*,
                                                       const char*) {
        return mocker_->add_default_action(owner_, file, line, matchers_);
    }

  private:
    FunctionMocker<R(Args...)>* mocker_;
    const void* owner_;
    ArgumentMatchers<Args...> matchers_;
};

template <typename R, typename... Args>
class FunctionMocker<R(Args...)> : public UntypedFunctionMocker {
  public:
    using Expectation = TypedExpectation<R(Args...)>;

    FunctionMocker() = default;
    // The registry is given this object's address, which a copy would not share, so copying is
    // barred.
    FunctionMocker(const FunctionMocker&) = delete;
    FunctionMocker& operator=(const FunctionMocker&) = delete;
    ~FunctionMocker() override {
        std::lock_guard<std::recursive_mutex> hold(mock_mutex());
        verify_and_clear_expectations();
        // owner_ is null until set_owner has run. Once it is set, the registry must drop its
        // pointer before the object is gone.
        if (owner_ != nullptr) {
            unregister_mocker(owner_, this);
        }
    }

    // The method's name and object, told at each call and at each ON_CALL or EXPECT_CALL.
    void set_owner(const void* owner, const char* name) {
        std::lock_guard<std::recursive_mutex> hold(mock_mutex());
        owner_ = owner;
        name_ = name;
    }

    MockSpec<R(Args...)> With(const void* owner, const char* name,
                              ArgumentMatchers<Args...> matchers) {
        set_owner(owner, name);
        return MockSpec<R(Args...)>(this, owner, std::move(matchers));
    }
    MockSpec<R(Args...)> With(const void* owner, const char* name) {
        // A<T>() accepts any value, so a method named without arguments matches all its calls.
        return With(owner, name, ArgumentMatchers<Args...>(A<const Bare<Args>&>()...));
    }

    Expectation& add_expectation(const void* owner, const char* file, int line,
                                 std::string source_text, ArgumentMatchers<Args...> matchers) {
        auto expectation =
            std::make_shared<Expectation>(file, line, std::move(source_text), std::move(matchers));
        // Must precede the clauses, since InSequence() on the returned object and the conversion
        // to Expectation read this pointer.
        expectation->set_self(expectation);
        {
            std::lock_guard<std::recursive_mutex> hold(mock_mutex());
            register_use(owner, this, file, line);
            // Appended last, so Invoke, which searches backwards, tries it first.
            expectations_.push_back(expectation);
        }
        // When an implicit sequence is in force, the expectation joins it without an InSequence()
        // clause of its own.
        if (Sequence* sequence = implicit_sequence()) {
            sequence->add(testing::Expectation(expectation));
        }
        // The reference stays valid at least as long as expectations_ holds the object, which ends
        // with verify_and_clear_expectations().
        return *expectation;
    }

    OnCallSpec<R(Args...)>& add_default_action(const void* owner, const char* file, int line,
                                               ArgumentMatchers<Args...> matchers) {
        auto spec = std::make_shared<OnCallSpec<R(Args...)>>(file, line, std::move(matchers));
        std::lock_guard<std::recursive_mutex> hold(mock_mutex());
        register_use(owner, this, file, line);
        // Earlier specs stay in the list: the newest that matches wins, and older ones still serve
        // other arguments.
        default_actions_.push_back(spec);
        return *spec;
    }

    // Takes no lock itself; the destructor acquires it first. The list is empty afterwards, so a
    // second run reports nothing and returns true.
    bool verify_and_clear_expectations() override {
        bool satisfied = true;
        for (const auto& expectation : expectations_) {
            if (expectation->is_over_saturated() || expectation->is_satisfied()) {
                continue;
            }
            satisfied = false;
            std::ostringstream text;
            text << "Actual function call count doesn't match " << expectation->source_text()
                 << "...\n";
            expectation->describe_with(text);
            expectation->describe_call_count(text);
            report_mock_failure(expectation->file(), expectation->line(), text.str());
        }
        expectations_.clear();
        return satisfied;
    }
    void clear_default_actions() override { default_actions_.clear(); }

    R Invoke(Args... args) {
        // Holds references only, so matching leaves the arguments intact for the action.
        const std::tuple<const Bare<Args>&...> seen(args...);
        // A unique_lock, because it is released before actions and reports run. Held longer, a
        // slow action would block mock calls on other threads.
        std::unique_lock<std::recursive_mutex> hold(mock_mutex());
        std::shared_ptr<Expectation> chosen;
        // Newest first, so a later EXPECT_CALL overrides an earlier one for the calls that both
        // match.
        for (auto it = expectations_.rbegin(); it != expectations_.rend(); ++it) {
            if ((*it)->takes(seen)) {
                chosen = *it;
                break;
            }
        }
        // Looked up under the lock. The shared pointer keeps the spec alive after the release,
        // even if the defaults are cleared meanwhile.
        const auto default_spec = find_default_action(seen);
        const char* name = name_;
        if (chosen == nullptr) {
            // Uninteresting means that the list holds no expectation at all. Retired ones stay in
            // it, so a call that only they would have matched is unexpected.
            const bool uninteresting = expectations_.empty();
            std::string tried;
            if (!uninteresting) {
                tried = explain_tried(seen);
            }
            const MockKind kind = uninteresting ? kind_of(owner_) : MockKind::strict;
            hold.unlock();
            return run_default_and_report(default_spec, uninteresting, kind, tried, name, args...);
        }
        // Counted first, because the tests below and the index in action_for_call include this
        // call: with Times(1), the second call brings the count to 2 and is over-saturated.
        chosen->count_call();
        // Once this expectation is used, those that had to come before it take no more calls.
        chosen->retire_all_prerequisites();
        const bool over_saturated = chosen->is_over_saturated();
        // The call that fills the count still gets its action; the next one passes on to an older
        // expectation.
        if (chosen->retires_on_saturation() && chosen->is_saturated() && !over_saturated) {
            chosen->retire();
        }
        std::string warning;
        const Action<R(Args...)>* action =
            over_saturated ? nullptr : chosen->action_for_call(warning);
        // A copy, because the pointer leads into the expectation, which another thread or the
        // action itself may change once the lock is released.
        const Action<R(Args...)> to_run = action != nullptr ? *action : Action<R(Args...)>();
        std::string state;
        const char* file = chosen->file();
        const int line = chosen->line();
        if (over_saturated) {
            std::ostringstream text;
            chosen->describe_call_count(text);
            state = text.str();
        }
        hold.unlock();
        if (!warning.empty()) {
            write_mock_note(warning);
        }
        if (over_saturated) {
            return run_default_and_report_over(default_spec, file, line, state, name, args...);
        }
        // An empty action or DoDefault() falls through to the ON_CALL action and then to the
        // default value.
        if (to_run && !to_run.IsDoDefault()) {
            // The arguments are forwarded at their last use, so move-only ones can reach the
            // action.
            return to_run(std::forward<Args>(args)...);
        }
        return perform_default(default_spec, args...);
    }

  private:
    std::shared_ptr<OnCallSpec<R(Args...)>> find_default_action(
        const std::tuple<const Bare<Args>&...>& seen) const {
        for (auto it = default_actions_.rbegin(); it != default_actions_.rend(); ++it) {
            if ((*it)->arguments_match(seen)) {
                return *it;
            }
        }
        return nullptr;
    }

    std::string explain_tried(const std::tuple<const Bare<Args>&...>& seen) const {
        std::ostringstream text;
        const std::size_t count = expectations_.size();
        text << "Google Mock tried the following " << count << " "
             << (count == 1 ? "expectation, but it didn't match:\n\n"
                            : "expectations, but none matched:\n\n");
        for (std::size_t i = 0; i < count; ++i) {
            const auto& expectation = *expectations_[i];
            text << expectation.place_text();
            if (count > 1) {
                text << "tried expectation #" << i << ": ";
            }
            text << expectation.source_text() << "...\n";
            expectation.explain_mismatches(seen, text);
            expectation.explain_state_mismatch(text);
            expectation.describe_call_count(text);
        }
        return text.str();
    }

    R perform_default(const std::shared_ptr<OnCallSpec<R(Args...)>>& spec, Args&... args) {
        // An ON_CALL without WillByDefault has an empty action and gets the default value.
        // Forwarding may move from the arguments, so callers must not read them afterwards.
        if (spec != nullptr && spec->action()) {
            return spec->action()(std::forward<Args>(args)...);
        }
        return DefaultValue<R>::Get();
    }

    static std::string default_words(const std::shared_ptr<OnCallSpec<R(Args...)>>& spec) {
        if (spec != nullptr) {
            return "taking default action specified at:\n" + spec->place_text() + "\n";
        }
        return std::is_void_v<R> ? "returning directly.\n" : "returning default value.\n";
    }

    // Runs the default action and reports the call with the value it returned: `report` gets
    // the text that the "Returns:" line ends.
    template <typename Report>
    R run_default_reporting(const std::shared_ptr<OnCallSpec<R(Args...)>>& spec, Report report,
                            Args&... args) {
        // Built before the action runs, because the action may move from the arguments or change
        // them.
        const std::string call = "    Function call: " + call_text(args...) + "\n";
        if constexpr (std::is_void_v<R>) {
            perform_default(spec, args...);
            report(call);
        } else if constexpr (std::is_reference_v<R>) {
            // R is a reference here, so result names the original object and printing it needs no
            // copy.
            R result = perform_default(spec, args...);
            report(call + "          Returns: " + print_text(result) + "\n");
            return result;
        } else {
            R result = perform_default(spec, args...);
            report(call + "          Returns: " + print_text(result) + "\n");
            return result;
        }
    }

    R run_default_and_report(const std::shared_ptr<OnCallSpec<R(Args...)>>& spec,
                             bool uninteresting, MockKind kind, const std::string& tried,
                             const char*, Args&... args) {
        const std::string words = default_words(spec);
        return run_default_reporting(
            spec,
            [&](const std::string& call) {
                // A call that no expectation takes is a failure whatever the kind of the mock. An
                // uninteresting one fails for a strict mock, leaves a note for a naggy one if
                // warnings are shown, and is otherwise silent.
                if (!uninteresting) {
                    report_mock_failure(
                        "unknown file", 0,
                        "\nUnexpected mock function call - " + words + call + tried);
                } else if (kind == MockKind::strict) {
                    report_mock_failure("unknown file", 0,
                                        "Uninteresting mock function call - " + words + call);
                } else if (kind == MockKind::naggy && shows_warnings()) {
                    write_mock_note("\nGMOCK WARNING:\nUninteresting mock function call - " +
                                    words + call + UNINTERESTING_NOTE);
                }
            },
            args...);
    }

    R run_default_and_report_over(const std::shared_ptr<OnCallSpec<R(Args...)>>& spec,
                                  const char* file, int line, const std::string& state, const char*,
                                  Args&... args) {
        const std::string words = default_words(spec);
        return run_default_reporting(
            spec,
            [&](const std::string& call) {
                // The failure is placed at the EXPECT_CALL, which is known here, unlike for a call
                // that matched none.
                report_mock_failure(
                    file, line,
                    "Mock function called more times than expected - " + words + call + state);
            },
            args...);
    }

    std::string call_text(const Args&... args) const {
        std::ostringstream text;
        text << name_ << "(";
        // The comma fold runs left to right, so the index puts a separator before each argument
        // but the first, as in Add(1, 2).
        std::size_t index = 0;
        ((text << (index++ == 0 ? "" : ", "), print_argument<Args>(text, args)), ...);
        text << ")";
        return text.str();
    }

    const void* owner_ = nullptr;
    const char* name_ = "";
    // Oldest first. Shared ownership lets a running Invoke keep its chosen expectation after the
    // list is cleared.
    std::vector<std::shared_ptr<Expectation>> expectations_;
    std::vector<std::shared_ptr<OnCallSpec<R(Args...)>>> default_actions_;
};

}  // namespace internal
}  // namespace testing
