#pragma once

#include <sys/types.h>

#include <fstream>
#include <iterator>
#include <string>

namespace platform_test {

// The state letter of this process's thread `tid` in /proc/self/task/<tid>/stat: 'S' while it
// sleeps in a wait, 'R' while it runs; '?' once the thread is gone.
inline char thread_state(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    // The name in parentheses may hold any character; the state follows its last ')'.
    const std::size_t name_end = text.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= text.size() ? '?' : text[name_end + 2];
}

}  // namespace platform_test
