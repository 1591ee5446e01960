#pragma once

#include "platform/fd_sink.hpp"
#include "runner/hard_end/hard_end.hpp"

namespace runner::json {

// The failed event of a test that a hard end names, as on_test_finished writes it for a failed
// test: "{ \"type\": \"test\", \"name\": ..., \"event\": \"failed\", \"stdout\": ... }", its
// captured output so far cleaned and escaped as every text member, no "stdout" when it is
// empty; after the test's started event when the run has not written that yet. Allocates nothing
// and takes no lock, for signal and exit handlers.
void write_hard_end_event(platform::FdSink& out, const platform::HardEndTest& test) noexcept;

}  // namespace runner::json
