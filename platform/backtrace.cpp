/*
 * Turns the calling thread's return addresses into numbered text lines; frames beyond the 64th are
 * dropped.
 */
#include "platform/backtrace.hpp"

#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace platform {

std::string stack_backtrace() {
    constexpr int MAX_FRAMES = 64;
    void* frames[MAX_FRAMES];
    const int count = ::backtrace(frames, MAX_FRAMES);
    // One malloc'ed block, freed as a whole; null when it could not be allocated, and then each
    // frame reads "<unknown>".
    std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count),
                                                         &std::free);
    std::string text = "stack backtrace:\n";
    for (int i = 0; i < count; ++i) {
        text += "  ";
        text += std::to_string(i);
        text += ": ";
        text += symbols ? symbols.get()[i] : "<unknown>";
        text += '\n';
    }
    return text;
}

}  // namespace platform
