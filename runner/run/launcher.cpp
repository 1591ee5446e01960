#include "runner/run/launcher.hpp"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/panic.hpp"
#include "platform/process.hpp"
#include "runner/run/outcome.hpp"
#include "runner/run/scratch_dirs.hpp"
#include "runner/run/time_limit.hpp"

namespace runner {
namespace {

// The last way out for a test whose record cannot be handed in: writes without allocating.
[[noreturn]] void end_without_record(std::string_view name) {
    const char* what = "an exception of unknown type";
    try {
        throw;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    for (const std::string_view piece : {std::string_view("error: test `"), name,
                                         std::string_view("` could not hand in its result: "),
                                         std::string_view(what), std::string_view("\n")}) {
        platform::write_all_to_fd(STDERR_FILENO, piece);
    }
    platform::exit_process(platform::FAILURE_STATUS);
}

// The body of a test's thread.
void run_in_slot(TestSlot& slot) {
    // Once the record is sent the coordinator may free the slot: nothing of it is used after.
    TestSlots* const slots = slot.owner;
    const platform::RunningTestTicket outer = platform::current_test();
    platform::set_current_test(slot.ticket);
    try {
        slot.record = run_test(slot.test, slots->execution(), slot.capture);
        if (platform::RunningTests* running = slots->running()) {
            const bool failed_elsewhere = running->mark_ended(slot.ticket);
            slot.record.outcome =
                apply_other_threads(std::move(slot.record.outcome), failed_elsewhere);
        }
        // What the test's other threads wrote until its end, after its output was taken.
        if (slots->execution().capture) {
            slot.record.captured_output += slot.capture->take();
        }
        slots->send(slot);
    } catch (...) {
        end_without_record(slot.test.entry->name);
    }
    platform::set_current_test(outer);
}

// The slots of launchers that went with tests still in flight: those tests may still hand in
// their records, so the slots stay for the rest of the process, reachable from here.
void keep_for_abandoned_tests(std::unique_ptr<TestSlots> slots) {
    static std::mutex mutex;
    static auto* kept = new std::vector<std::unique_ptr<TestSlots>>();
    const std::lock_guard lock(mutex);
    kept->push_back(std::move(slots));
}

// What an abandoned test wrote so far. Its thread may hold the buffer's lock, and may never let
// go of it: a few tries, but never a wait on the lock.
std::string output_so_far(const platform::CaptureBuffer& capture) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (std::optional<std::string> contents = capture.try_contents()) {
            return std::move(*contents);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

}  // namespace

Launcher::~Launcher() {
    const bool abandons = std::any_of(threads_.begin(), threads_.end(),
                                      [](const auto& thread) { return thread.has_value(); });
    if (abandons) {
        keep_for_abandoned_tests(std::move(slots_));
    }
}

Launcher::Launcher(LaunchSettings settings, std::size_t in_flight)
    : settings_(std::move(settings)),
      slots_(std::make_unique<TestSlots>(in_flight + abandon_limit(in_flight), settings_.execution,
                                         settings_.running)),
      threads_(slots_->size()),
      joins_first_(in_flight <= 1) {}

void Launcher::launch(const SelectedTest& test) {
    TestSlot& slot = slots_->claim();
    slot.test = test;
    slot.started = std::chrono::steady_clock::now();
    if (settings_.force_ignore || test.ignore) {
        slot.record =
            FinishedTest{test, test.sequence, outcome::Ignored{}, std::nullopt, std::string()};
        slots_->send(slot);
        return;
    }
    if (settings_.running) {
        slot.ticket =
            settings_.running->claim(test.entry->name, test.sequence, platform::monotonic_now_ns(),
                                     slot.capture, test.entry);
    }
    // One pointer: the function keeps it without allocating.
    auto body = [&slot] { run_in_slot(slot); };
    auto thread = settings_.spawn(test.entry->name, platform::min_stack_size(), body);
    last_launched_ = slot.index;
    if (thread) {
        threads_[slot.index] = std::move(*thread);
        return;
    }
    if (thread.error().would_block) {
        body();
        return;
    }
    platform::fatal_panic("failed to spawn thread to run test: " + thread.error().describe());
}

FinishedTest Launcher::settle(TestSlot& slot) {
    FinishedTest finished = std::move(slot.record);
    if (std::optional<platform::Thread>& thread = threads_[slot.index]) {
        finished.outcome = apply_thread_end(std::move(finished.outcome), thread->join());
        thread.reset();
    }
    if (settings_.running && slot.ticket.valid()) {
        settings_.running->release(slot.ticket);
    }
    slots_->free(slot);
    return finished;
}

bool Launcher::join_only_thread(std::optional<std::chrono::steady_clock::time_point> deadline) {
    std::optional<platform::Thread>& thread = threads_[last_launched_];
    if (!thread || slots_->in_flight(slots_->slot(last_launched_).test.sequence) == nullptr) {
        // It ran on this thread, was ignored, or is no longer in flight.
        return true;
    }
    if (!deadline) {
        thread->join();
        return true;
    }
    return thread->join_until(*deadline);
}

std::optional<FinishedTest> Launcher::next_finished_until(
    std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (joins_first_ && !join_only_thread(deadline)) {
        return std::nullopt;
    }
    for (;;) {
        TestSlot* slot = slots_->receive_until(deadline);
        if (slot == nullptr) {
            return std::nullopt;
        }
        // A test given up on that ended after all: it has been reported already.
        if (!slot->abandoned) {
            return settle(*slot);
        }
    }
}

FinishedTest Launcher::abandon(std::size_t sequence, std::string message) {
    TestSlot* slot = slots_->in_flight(sequence);
    if (slot == nullptr) {
        platform::fatal_panic("internal error: no test in flight to give up on");
    }
    slot->abandoned = true;
    ++abandoned_;
    const Duration elapsed =
        std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - slot->started);
    const ExecutionSettings& execution = settings_.execution;
    std::string output = execution.capture ? output_so_far(*slot->capture) : std::string();
    // The test has failed: its scratch directory stays, named after what it wrote so far. The
    // test's thread, should it end after all, finds the directory settled.
    if (const std::optional<std::filesystem::path> kept = settle_scratch_dir(slot->ticket, false)) {
        if (execution.capture) {
            output += kept_note(*kept);
        } else {
            platform::write_all_to_fd(STDERR_FILENO, kept_note(*kept));
        }
    }
    return FinishedTest{slot->test,
                        slot->test.sequence,
                        outcome::FailedWithMessage{std::move(message)},
                        execution.time_options ? std::optional<Duration>(elapsed) : std::nullopt,
                        std::move(output),
                        elapsed};
}

}  // namespace runner
