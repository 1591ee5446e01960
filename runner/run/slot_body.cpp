#include "runner/run/slot_body.hpp"

#include <exception>
#include <string_view>
#include <utility>

#include "platform/process.hpp"
#include "platform/standard_streams.hpp"
#include "runner/run/outcome.hpp"
#include "runner/runtime/failure_status.hpp"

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
        platform::write_all_to_fd(platform::STDERR_FD, piece);
    }
    platform::exit_process(platform::FAILURE_STATUS);
}

}  // namespace

void run_in_slot(TestSlot& slot) {
    // Once the record is sent the owner may free the slot: nothing of it is used after.
    SlotOwner* const owner = slot.owner;
    const platform::RunningTestTicket outer = platform::current_test();
    platform::set_current_test(slot.ticket);
    try {
        slot.record = run_test(slot.test, owner->execution(), slot.capture);
        if (platform::RunningTests* running = owner->running()) {
            const bool failed_elsewhere = running->mark_ended(slot.ticket);
            slot.record.outcome =
                apply_other_threads(std::move(slot.record.outcome), failed_elsewhere);
        }
        // What the test's other threads wrote until its end, after its output was taken.
        if (owner->execution().capture) {
            slot.record.captured_output += slot.capture->take();
        }
        owner->send(slot);
    } catch (...) {
        end_without_record(slot.test.entry->name);
    }
    platform::set_current_test(outer);
}

}  // namespace runner
