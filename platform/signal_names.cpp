/*
 * Looks up a signal's name by a linear search through a constant table, without allocating or
 * locking.
 */
#include "platform/signal_names.hpp"

#include <csignal>

namespace platform {
namespace {

struct SignalName {
    int signal;
    std::string_view name;
};

constexpr SignalName SIGNAL_NAMES[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},
    {SIGABRT, "SIGABRT"}, {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},
    {SIGQUIT, "SIGQUIT"}, {SIGKILL, "SIGKILL"},
};

}  // namespace

std::string_view signal_name(int signal) noexcept {
    for (const SignalName& known : SIGNAL_NAMES) {
        if (known.signal == signal) {
            return known.name;
        }
    }
    // An unlisted signal gives an empty view, so callers can test empty() before printing a name.
    return {};
}

}  // namespace platform
