#include <gtest/gtest.h>

#include <sys/wait.h>
#include <csignal>

#include "runner/run/workers/worker_end.hpp"

namespace runner {
namespace {

// Wait statuses as the kernel makes them, from real children, whose signals take their
// default actions (a sanitizer's handlers would exit instead).
int status_of_child(void (*body)()) {
    const pid_t child = fork();
    if (child == 0) {
        for (const int signal : {SIGSEGV, SIGKILL, SIGUSR1}) {
            std::signal(signal, SIG_DFL);
        }
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(WorkerEnd, TellsTheSignalByNumberAndNameAndTheExitByItsStatus) {
    EXPECT_EQ(worker_end_text(status_of_child([] { std::raise(SIGSEGV); })),
              "was killed by signal 11 (SIGSEGV)");
    EXPECT_EQ(worker_end_text(status_of_child([] { std::raise(SIGKILL); })),
              "was killed by signal 9 (SIGKILL)");
    EXPECT_EQ(worker_end_text(status_of_child([] { std::raise(SIGUSR1); })),
              "was killed by signal " + std::to_string(SIGUSR1));
    EXPECT_EQ(worker_end_text(status_of_child([] { _exit(3); })), "exited with status 3");
}

TEST(WorkerEnd, TheCrashReportsCopyOfTheOutputIsNotShownTwice) {
    EXPECT_EQ(output_of_ended_worker("line\n", "line\nerror: test `t` received SIGSEGV\n"),
              "line\nerror: test `t` received SIGSEGV\n");
    // What was passed on before an end that wrote nothing, or wrote only its own report.
    EXPECT_EQ(output_of_ended_worker("line\n", ""), "line\n");
    EXPECT_EQ(output_of_ended_worker("line\n", "error: the process exited\n"),
              "line\nerror: the process exited\n");
    EXPECT_EQ(output_of_ended_worker("", "raw\n"), "raw\n");
}

}  // namespace
}  // namespace runner
