/*
 * Touches or removes a file through the platform layer and turns the error number it returns into
 * an IoResult.
 */
#include "runner/run/marker_file.hpp"

#include "platform/file_system.hpp"

namespace runner {

namespace {

IoResult result_of(int error) {
    // Zero is success; other values are taken as errno.
    if (error != 0) {
        return std::unexpected(IoError::from_errno(error));
    }
    return {};
}

}  // namespace

IoResult touch_file(const std::string& path) {
    return result_of(platform::touch_file(path.c_str()));
}

IoResult remove_file(const std::string& path) {
    return result_of(platform::remove_file(path.c_str()));
}

}  // namespace runner
