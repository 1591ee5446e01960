#include "runner/run/execution.hpp"

#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "runner/bencher.hpp"
#include "runner/run/outcome.hpp"
#include "runner/run/scratch_dirs.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/exception_report.hpp"
#include "runner/runtime/expectation.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"
#include "runner/runtime/test_properties.hpp"
#include "runner/runtime/test_skip.hpp"

namespace runner {
namespace {

// Restores the thread's previous capture buffer however the test ends.
class CaptureScope {
  public:
    explicit CaptureScope(std::shared_ptr<platform::CaptureBuffer> buffer)
        : previous_(platform::set_thread_capture(std::move(buffer))) {}
    ~CaptureScope() { platform::set_thread_capture(std::move(previous_)); }
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

  private:
    std::shared_ptr<platform::CaptureBuffer> previous_;
};

// How the exception being handled ended the test. A panic has reported itself already; any
// other exception is reported here.
CallEnd end_by_current_exception() {
    try {
        throw;
    } catch (const platform::TestSkip& skip) {
        return CallEnd::skip(skip.reason());
    } catch (const platform::Panic& panic) {
        return CallEnd::with_text(panic.message());
    } catch (const std::exception& error) {
        platform::report_foreign_exception(platform::current_exception_type_name(), error.what());
        return CallEnd::with_text(error.what());
    } catch (...) {
        const std::string type_name = platform::current_exception_type_name();
        platform::report_foreign_exception(type_name, {});
        return CallEnd::with_value_of_type(type_name);
    }
}

// Calls `function`, catching whatever leaves it.
template <typename Function>
CallEnd call_catching(Function&& function) {
    try {
        return function();
    } catch (...) {
        try {
            return end_by_current_exception();
        } catch (...) {
            // Taking the exception apart failed in turn, most often because memory ran out:
            // the test has failed all the same.
            return CallEnd::unreported();
        }
    }
}

// The record of a test whose usual record could not be made, most often because memory ran
// out: a failure, with the output captured so far moved rather than copied.
FinishedTest failure_record(const SelectedTest& test, platform::CaptureBuffer& buffer) {
    FinishedTest record{test, test.sequence, outcome::Failed{}, std::nullopt, buffer.take()};
    try {
        record.outcome = outcome::FailedWithMessage{"the runner could not settle the outcome: " +
                                                    platform::current_exception_text()};
    } catch (...) {
        // Not even the message could be made: a plain failure it stays.
    }
    return record;
}

// Calls `function` under the capture settings and measures how long it ran.
template <typename Function>
CallEnd call_captured(Function&& function, const ExecutionSettings& settings,
                      const std::shared_ptr<platform::CaptureBuffer>& buffer, Duration& elapsed) {
    std::optional<CaptureScope> capture;
    if (settings.capture) {
        capture.emplace(buffer);
    }
    const platform::CountedExpectations counted;
    const std::size_t failed_before = platform::failed_expectations();
    const auto start = std::chrono::steady_clock::now();
    CallEnd end = call_catching(function);
    elapsed = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start);
    end.failed_expectations = platform::failed_expectations() - failed_before;
    return end;
}

// The test's scratch directory goes when it passed; a failure names the one it keeps at the
// end of its output (standard error without capture).
void settle_scratch(const TestOutcome& outcome, const ExecutionSettings& settings,
                    platform::CaptureBuffer& buffer) {
    const std::optional<std::filesystem::path> kept =
        settle_scratch_dir(platform::current_test(), !is_failure(outcome));
    if (!kept) {
        return;
    }
    const std::string note = kept_note(*kept);
    if (settings.capture) {
        buffer.append(note);
    } else {
        platform::write_thread_stderr(note);
    }
}

}  // namespace

CallEnd call_test_function(const TestDescriptor& test) {
    return call_catching([&test]() -> CallEnd {
        if (test.test_fn != nullptr || test.context_fn != nullptr) {
            TestResult result =
                test.test_fn != nullptr ? test.test_fn() : test.context_fn(test.context);
            if (!result) {
                return CallEnd::with_text(std::move(result.error()));
            }
        } else if (test.bench_fn != nullptr) {
            Bencher bencher(Bencher::Mode::single);
            test.bench_fn(bencher);
        }
        return CallEnd::success();
    });
}

FinishedTest run_test(const SelectedTest& test, const ExecutionSettings& settings,
                      const std::shared_ptr<platform::CaptureBuffer>& buffer) {
    try {
        Duration elapsed{};
        platform::TestPropertyCollection properties;
        const CallEnd end = call_captured([&test] { return call_test_function(*test.entry); },
                                          settings, buffer, elapsed);
        // Only a timed run reports durations.
        const std::optional<Duration> duration =
            settings.time_options ? std::optional<Duration>(elapsed) : std::nullopt;
        TestOutcome outcome = settle_outcome(*test.entry, end, duration, settings.time_options);
        settle_scratch(outcome, settings, *buffer);
        return FinishedTest{test,
                            test.sequence,
                            std::move(outcome),
                            duration,
                            settings.capture ? buffer->take() : std::string(),
                            elapsed,
                            properties.take(),
                            properties.take_parts()};
    } catch (...) {
        return failure_record(test, *buffer);
    }
}

FinishedTest run_benchmark(const SelectedTest& bench, const ExecutionSettings& settings) {
    auto buffer = std::make_shared<platform::CaptureBuffer>();
    Duration elapsed{};
    Bencher bencher;
    const CallEnd end = call_captured(
        [&]() -> CallEnd {
            bench.entry->bench_fn(bencher);
            return CallEnd::success();
        },
        settings, buffer, elapsed);
    TestOutcome outcome = settle_outcome(*bench.entry, end, std::nullopt, std::nullopt);
    if (std::holds_alternative<outcome::Ok>(outcome)) {
        if (const auto samples = bencher.summary()) {
            outcome = outcome::Bench{*samples};
        }
    }
    return FinishedTest{bench,
                        bench.sequence,
                        std::move(outcome),
                        std::nullopt,
                        settings.capture ? buffer->contents() : std::string(),
                        elapsed};
}

}  // namespace runner
