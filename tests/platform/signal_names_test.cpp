/*
 * Looks up a table of signal numbers and compares the names; SIGUSR1 and 0, which is no signal,
 * must give an empty name.
 */
#include "platform/signal_names.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string_view>
#include <utility>

namespace platform {
namespace {

TEST(SignalName, NamesEveryReportedSignalAndNoOther) {
    const std::pair<int, std::string_view> cases[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},
        {SIGABRT, "SIGABRT"}, {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},
        {SIGQUIT, "SIGQUIT"}, {SIGKILL, "SIGKILL"}, {SIGUSR1, ""},        {0, ""},
    };
    // A mismatch does not stop the loop, so one run shows each wrong row by its number.
    for (const auto& [signal, name] : cases) {
        EXPECT_EQ(signal_name(signal), name) << "signal " << signal;
    }
}

}  // namespace
}  // namespace platform
