// Panics a few times on named and unnamed threads, then ends with a fatal error.
#include <thread>

#include "runner/runtime/panic.hpp"

namespace {

void panic_and_catch(const char* message) {
    try {
        platform::panic(message);
    } catch (const platform::Panic&) {
    }
}

}  // namespace

int main() {
    platform::set_current_thread_name("main");
    panic_and_catch("first");
    panic_and_catch("second");
    std::thread([] { panic_and_catch("third"); }).join();
    std::thread([] {
        platform::set_current_thread_name("a_thread_name_longer_than_fifteen_bytes");
        panic_and_catch("fourth");
    }).join();
    platform::fatal_panic("fatal message");
}
