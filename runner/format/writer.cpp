#include "runner/format/writer.hpp"

#include "platform/process.hpp"

namespace runner {

IoResult FdWriter::write(std::string_view bytes) {
    if (const int error = platform::write_all_to_fd(fd_, bytes); error != 0) {
        return std::unexpected(IoError::from_errno(error));
    }
    return {};
}

}  // namespace runner
