/*
 * Compares the constants of signal_numbers.hpp with the system's own at compile time, so a
 * platform that numbers one of them differently does not build.
 */
#include "platform/signal_numbers.hpp"

#include <csignal>

namespace platform {

static_assert(SIGNAL_HUP == SIGHUP);
static_assert(SIGNAL_INT == SIGINT);
static_assert(SIGNAL_QUIT == SIGQUIT);
static_assert(SIGNAL_ILL == SIGILL);
static_assert(SIGNAL_ABRT == SIGABRT);
static_assert(SIGNAL_BUS == SIGBUS);
static_assert(SIGNAL_FPE == SIGFPE);
static_assert(SIGNAL_SEGV == SIGSEGV);
static_assert(SIGNAL_PIPE == SIGPIPE);
static_assert(SIGNAL_TERM == SIGTERM);

}  // namespace platform
