/*
 * Carries each hook through on_exit's void pointer argument; call_hook casts it back.
 */
#include "platform/exit_hooks.hpp"

#include <stdlib.h>

namespace platform {
namespace {

void call_hook(int status, void* hook) {
    reinterpret_cast<ExitHook>(hook)(status);
}

}  // namespace

void add_exit_hook(ExitHook hook) {
    ::on_exit(&call_hook, reinterpret_cast<void*>(hook));
}

}  // namespace platform
