#pragma once

#include <string>
#include <string_view>

namespace runner {

// How a worker process ended, from its wait status: "was killed by signal 11 (SIGSEGV)",
// "exited with status 3".
std::string worker_end_text(int wait_status);

// The output of a test whose worker ended under it: what the worker passed on as the test
// wrote (`streamed`), and what the worker wrote itself while the test ran (`raw`), which
// begins with the whole output when the worker's crash report wrote it again.
std::string output_of_ended_worker(std::string_view streamed, std::string_view raw);

}  // namespace runner
