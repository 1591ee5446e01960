#include "runner/format/writer.hpp"

#include "platform/process.hpp"
#include "platform/propagate.hpp"

namespace runner {

IoResult FdWriter::write(std::string_view bytes) {
    if (const int error = platform::write_after_stdio(fd_, bytes); error != 0) {
        return std::unexpected(IoError::from_errno(error));
    }
    return {};
}

IoResult BufferedWriter::flush() {
    if (!pending_.empty()) {
        const IoResult written = target_.write(pending_);
        // Bytes that failed are not tried again with the next event; clear() keeps the capacity.
        pending_.clear();
        RUNNER_RETURN_IF_ERROR(written);
    }
    return target_.flush();
}

}  // namespace runner
