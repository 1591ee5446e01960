/*
 * Thin wrappers over POSIX file calls, most of which return the errno value instead of -1.
 */
#include "platform/file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/open_file.hpp"
#include "platform/unique_fd.hpp"

namespace platform {

int touch_file(const char* path) {
    const UniqueFd file(open_file(path, O_WRONLY | O_CREAT, 0666));
    // Null times mean now. The returned errno is read before the descriptor is closed by its
    // destructor.
    if (!file.valid() || ::futimens(file.get(), nullptr) != 0) {
        return errno;
    }
    return 0;
}

int remove_file(const char* path) {
    return ::unlink(path) == 0 ? 0 : errno;
}

bool path_exists(const char* path) {
    struct stat status {};
    // Also false when stat fails for another reason, such as a directory that may not be searched.
    return ::stat(path, &status) == 0;
}

int make_unique_directory(std::string& pattern) {
    return ::mkdtemp(pattern.data()) != nullptr ? 0 : errno;
}

}  // namespace platform
