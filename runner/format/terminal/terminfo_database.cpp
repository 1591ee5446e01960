/*
 * Finds a terminal's description file on disk. search_directories turns the environment into an
 * ordered list, candidate_files builds two paths for each directory that exists, and
 * find_description reads and parses the first path present. The order of directories is therefore
 * their priority, and a failure on the way ends as an absent result.
 */
#include "runner/format/terminal/terminfo_database.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/open_file.hpp"
#include "platform/unique_fd.hpp"
#include "runner/format/terminal/terminfo_parser.hpp"

namespace runner::terminfo {
namespace {

constexpr std::string_view SYSTEM_DIRECTORY = "/usr/share/terminfo";

// The error_code form makes a path that cannot be examined count as absent instead of throwing.
bool is_existing_directory(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::vector<std::filesystem::path> search_directories(const platform::Environment& env) {
    std::vector<std::filesystem::path> dirs;
    if (const auto terminfo = env.get("TERMINFO")) {
        dirs.emplace_back(*terminfo);
    }
    if (const auto list = env.get("TERMINFO_DIRS")) {
        for (const std::string_view entry : platform::colon_separated(*list)) {
            // An empty entry stands for the system directory.
            dirs.emplace_back(entry.empty() ? SYSTEM_DIRECTORY : entry);
        }
        // A set TERMINFO_DIRS replaces the home and built-in directories below, while TERMINFO
        // still comes first.
        return dirs;
    }
    if (const auto home = env.get("HOME"); home && !home->empty()) {
        dirs.push_back(std::filesystem::path(*home) / ".terminfo");
    }
    for (const std::string_view dir :
         {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo", "/boot/system/data/terminfo"}) {
        dirs.emplace_back(dir);
    }
    return dirs;
}

std::vector<std::filesystem::path> candidate_files(std::string_view name,
                                                   const std::vector<std::filesystem::path>& dirs) {
    std::vector<std::filesystem::path> files;
    if (name.empty()) {
        return files;
    }
    constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
    // Where char is signed, a byte from 0x80 up would otherwise give a negative index.
    const auto first = static_cast<unsigned char>(name.front());
    // The subdirectory may be named by the first character or by its two hex digits: xterm is
    // looked for as x/xterm and then 78/xterm.
    const std::string hex{HEX_DIGITS[first >> 4], HEX_DIGITS[first & 0xf]};
    for (const auto& dir : dirs) {
        if (!is_existing_directory(dir)) {
            continue;
        }
        files.push_back(dir / std::string(1, name.front()) / std::string(name));
        files.push_back(dir / hex / std::string(name));
    }
    return files;
}

std::optional<std::string> read_description_file(const std::filesystem::path& path) {
    // Non-blocking, and regular files only: a FIFO or device in the way must not hang set-up.
    const platform::UniqueFd file(platform::open_file(path.c_str(), O_RDONLY | O_NONBLOCK));
    if (file.get() < 0) {
        return std::nullopt;
    }
    struct stat status {};
    // fstat examines the open descriptor, so the file checked is the one read, and the size limit
    // holds before the buffer is allocated.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > static_cast<off_t>(MAX_DESCRIPTION_SIZE)) {
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // End of file and errors other than EINTR both stop here and keep the bytes read so far.
        if (count <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    // A file that shrank while being read is taken as it was read.
    bytes.resize(filled);
    return bytes;
}

std::optional<TerminfoDescription> find_description(std::string_view name,
                                                    const platform::Environment& env) {
    for (const auto& file : candidate_files(name, search_directories(env))) {
        struct stat status {};
        // stat follows links, so a dangling one counts as missing and the next candidate is tried.
        if (::stat(file.c_str(), &status) != 0) {
            continue;
        }
        // The first file that exists decides, also when it is no description.
        const auto bytes = read_description_file(file);
        return bytes ? parse_terminfo(*bytes) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace runner::terminfo
