#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "runner/report/report_formatter.hpp"

namespace runner::test_support {

// One formatter call as the tests compare it: "started passes", "finished passes ok", ...
struct Event {
    std::string text;
    // For "finished": the failed and passed counts that the state held when it was reported.
    std::size_t passed_before = 0;
    std::size_t failed_before = 0;
    std::string captured_output;
    // For "listed", "started" and "finished": whether the run ignores the test.
    bool ignore = false;
    // For "finished": the test's number in the selection.
    std::size_t sequence = 0;

    Event(std::string text_, std::size_t passed = 0, std::size_t failed = 0,
          std::string output = {})
        : text(std::move(text_)),
          passed_before(passed),
          failed_before(failed),
          captured_output(std::move(output)) {}
};

inline std::string outcome_word(const TestOutcome& outcome) {
    switch (outcome.index()) {
        case 0:
            return "ok";
        case 1:
            return "failed";
        case 2:
            return "failed: " + std::get<outcome::FailedWithMessage>(outcome).message;
        case 3:
            return "ignored";
        case 4:
            return "bench";
        default:
            return "time limit";
    }
}

// Records every call. Hooks let a test react to an event (release a waiting test) or fail it.
class RecordingFormatter final : public ReportFormatter {
  public:
    std::vector<Event> events;
    ReportState final_state;
    // Called after an event is recorded; an error returned here is the operation's result.
    std::function<IoResult(const Event&)> on_event;

    IoResult on_listing_started() override { return add(Event{"listing started"}); }
    IoResult on_test_listed(const TestRef& test, std::string_view kind) override {
        Event event{"listed " + std::string(test.entry->name) + " " + std::string(kind)};
        event.ignore = test.ignore;
        return add(std::move(event));
    }
    IoResult on_listing_finished(const ListingState& state) override {
        return add(Event{"listing finished " + std::to_string(state.tests) + " " +
                         std::to_string(state.benchmarks) + " " + std::to_string(state.ignored)});
    }
    IoResult on_run_started(std::size_t count, std::optional<std::uint64_t> seed) override {
        return add(Event{"run started " + std::to_string(count) +
                         (seed ? " seed " + std::to_string(*seed) : std::string())});
    }
    IoResult on_test_started(const TestRef& test) override {
        Event event{"started " + std::string(test.entry->name)};
        event.ignore = test.ignore;
        return add(std::move(event));
    }
    IoResult on_test_slow(const TestRef& test) override {
        return add(Event{"slow " + std::string(test.entry->name)});
    }
    IoResult on_test_finished(const FinishedTest& test, const ReportState& state) override {
        Event event{"finished " + std::string(test.entry->name) + " " + outcome_word(test.outcome),
                    state.passed, state.failed, test.captured_output};
        event.ignore = test.ignore;
        event.sequence = test.sequence;
        return add(std::move(event));
    }
    IoResult on_run_finished(const ReportState& state) override {
        final_state = state;
        return add(Event{"run finished"});
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const Event& event : events) {
            result.push_back(event.text);
        }
        return result;
    }

  private:
    IoResult add(Event event) {
        events.push_back(std::move(event));
        return on_event ? on_event(events.back()) : IoResult{};
    }
};

}  // namespace runner::test_support
