/*
 * Closes an owned descriptor when its owner ends or takes over another.
 */
#include "platform/unique_fd.hpp"

#include <unistd.h>

namespace platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        // The previous descriptor moves into old, whose destructor closes it as this block ends.
        UniqueFd old(std::exchange(fd_, std::exchange(other.fd_, -1)));
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace platform
