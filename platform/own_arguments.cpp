/*
 * Splits the kernel's zero-separated argument list into strings; an unreadable file gives an empty
 * vector.
 */
#include "platform/own_arguments.hpp"

#include <fstream>
#include <iterator>

namespace platform {

std::vector<std::string> own_arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::size_t begin = 0;
    while (begin < all.size()) {
        std::size_t end = all.find('\0', begin);
        if (end == std::string::npos) {
            end = all.size();
        }
        arguments.emplace_back(all, begin, end - begin);
        // Steps over the zero: "a\0bc\0" yields "a" from 0 and "bc" from 2, then stops at 5.
        begin = end + 1;
    }
    return arguments;
}

}  // namespace platform
