/*
 * Makes the failure record for a test that is given up on while its thread may still be running,
 * and keeps alive the memory such a thread may still touch. The record is put together from the
 * slot without waiting for the thread.
 */
#include "runner/run/abandoned_test.hpp"

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/process.hpp"
#include "platform/standard_streams.hpp"
#include "runner/run/scratch_dirs.hpp"

namespace runner {
namespace {

// What an abandoned test wrote so far. Its thread may hold the buffer's lock, and may never let
// go of it: a few tries, but never a wait on the lock.
std::string output_so_far(const platform::CaptureBuffer& capture) {
    // 100 tries with 1 ms of sleep after each bound the sleeping to roughly a tenth of a second;
    // if none succeeds, the record carries no output.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (std::optional<std::string> contents = capture.try_contents()) {
            return std::move(*contents);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

}  // namespace

FinishedTest abandoned_record(const TestSlot& slot, std::string message,
                              const ExecutionSettings& execution) {
    const Duration elapsed =
        std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - slot.started);
    std::string output = execution.capture ? output_so_far(*slot.capture) : std::string();
    // False says the test did not pass, so a directory it has is kept and its path comes back.
    if (const std::optional<std::filesystem::path> kept = settle_scratch_dir(slot.ticket, false)) {
        if (execution.capture) {
            output += kept_note(*kept);
        } else {
            platform::write_all_to_fd(platform::STDERR_FD, kept_note(*kept));
        }
    }
    return FinishedTest{slot.test,
                        slot.test.sequence,
                        outcome::FailedWithMessage{std::move(message)},
                        execution.time_options ? std::optional<Duration>(elapsed) : std::nullopt,
                        std::move(output),
                        elapsed};
}

void keep_for_abandoned_tests(std::shared_ptr<void> kept) {
    static std::mutex mutex;
    // Allocated and never deleted, so no static destructor frees the slots at exit while an
    // abandoned thread still uses them.
    static auto* everything_kept = new std::vector<std::shared_ptr<void>>();
    const std::lock_guard lock(mutex);
    everything_kept->push_back(std::move(kept));
}

}  // namespace runner
