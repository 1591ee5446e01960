#pragma once

#include <cstddef>

#include "runner/run/launcher.hpp"
#include "runner/run/selection.hpp"
#include "runner/run/test_slots.hpp"
#include "runner/runtime/running_tests.hpp"
#include "runner/runtime/thread.hpp"

namespace runner {

// The steps of a test's launch and of its abandonment, alike for the serial launcher and the
// launcher pool; each of them orders the steps and tells its coordinator in its own way.

// A free slot for the test, its time counted from now.
TestSlot& claim_slot(TestSlots& slots, const SelectedTest& test);

// True, with the ignored record in the slot, when the slot's test is not run: it is ignored,
// or every test is (`force_ignore`).
bool record_if_ignored(TestSlot& slot, bool force_ignore);

// The slot's test takes a place in the running tests, when something reads them (`running` is
// not null). With `announced_later` it may start before the report has told of its start.
void claim_running_ticket(TestSlot& slot, platform::RunningTests* running, bool announced_later);

// Starts the slot's test on a thread of its own.
platform::SpawnResult spawn_slot_thread(const SpawnFn& spawn, TestSlot& slot);
// Runs the slot's test on the calling thread when it could not get a thread of its own because
// the system had none to give for now; any other spawn failure is fatal.
void run_without_thread(TestSlot& slot, const platform::SpawnError& error);

// Marks the slot of the test in flight of this sequence number abandoned and hands it back:
// its thread runs on, and the slot is not used again. Fatal when no such test is in flight.
TestSlot& abandon_in_flight(TestSlots& slots, std::size_t sequence);
// The running tests' ticket of the abandoned test of this sequence number; stale when there is
// none.
platform::RunningTestTicket abandoned_ticket(TestSlots& slots, std::size_t sequence);

}  // namespace runner
