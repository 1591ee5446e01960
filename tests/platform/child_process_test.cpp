#include "platform/child_process.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>

namespace {

platform::ChildCommand shell(std::string script, std::vector<std::string> environment = {}) {
    return {"/bin/sh", {"sh", "-c", std::move(script)}, std::move(environment)};
}

TEST(ChildProcess, ReadsEachPipeWhileTheOthersFillAndGivesTheExitStatus) {
    // Each stream carries more than a pipe holds, standard error first: read one pipe at a
    // time, and the child blocks on the other.
    const auto end = platform::run_child(
        shell("head -c 300000 /dev/zero | tr '\\0' e >&2; head -c 200000 /dev/zero | tr '\\0' o; "
              "printf SL >&3; exit 3"));
    ASSERT_TRUE(end.has_value()) << end.error();
    EXPECT_EQ(end->output, std::string(200000, 'o'));
    EXPECT_EQ(end->error_output, std::string(300000, 'e'));
    EXPECT_EQ(end->messages, "SL");
    ASSERT_TRUE(WIFEXITED(end->wait_status));
    EXPECT_EQ(WEXITSTATUS(end->wait_status), 3);
}

TEST(ChildProcess, TheChildHasOnlyTheGivenEnvironment) {
    const auto end =
        platform::run_child(shell("printf '%s-%s' \"$GIVEN\" \"${HOME:-unset}\"", {"GIVEN=yes"}));
    ASSERT_TRUE(end.has_value()) << end.error();
    EXPECT_EQ(end->output, "yes-unset");
    EXPECT_EQ(end->wait_status, 0);
}

// A signal that the calling thread blocks is not blocked in the child, which starts as a shell
// would start it.
TEST(ChildProcess, ASignalEndsTheChildWhateverTheCallerBlocks) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigset_t before;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
    const auto end = platform::run_child(shell("kill -TERM $$; echo survived"));
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(end.has_value()) << end.error();
    ASSERT_TRUE(WIFSIGNALED(end->wait_status));
    EXPECT_EQ(WTERMSIG(end->wait_status), SIGTERM);
    EXPECT_EQ(end->output, "");
}

TEST(ChildProcess, AProgramThatCannotStartIsTheSpawnsError) {
    const auto end = platform::run_child({"/nonexistent/program", {"program"}, {}});
    ASSERT_FALSE(end.has_value());
    EXPECT_EQ(end.error(), "posix_spawn: No such file or directory");
}

}  // namespace
