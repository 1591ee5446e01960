/*
 * Finds a terminal's description on disk from its name and the environment. find_description has
 * search_directories list the places and candidate_files turn them into paths, then reads and
 * parses the first path that exists. Nothing is kept between calls, so each lookup consults the
 * environment and the disk again.
 */
#include "runner/format/terminal/terminfo_database.hpp"

#include <system_error>

#include "platform/file_system.hpp"
#include "platform/read_file.hpp"
#include "runner/format/terminal/terminfo_parser.hpp"

namespace runner::terminfo {
namespace {

constexpr std::string_view SYSTEM_DIRECTORY = "/usr/share/terminfo";

// The error_code overload makes a directory that cannot be examined count as missing instead of
// throwing.
bool is_existing_directory(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

// TERMINFO comes first when set. TERMINFO_DIRS then replaces both the home directory and the
// built-in list, which serve only when it is unset.
std::vector<std::filesystem::path> search_directories(const platform::Environment& env) {
    std::vector<std::filesystem::path> dirs;
    if (const auto terminfo = env.get("TERMINFO")) {
        dirs.emplace_back(*terminfo);
    }
    if (const auto list = env.get("TERMINFO_DIRS")) {
        for (const std::string_view entry : platform::colon_separated(*list)) {
            // An empty entry stands for the system directory, so the entries "/a" and "" give "/a"
            // and "/usr/share/terminfo".
            dirs.emplace_back(entry.empty() ? SYSTEM_DIRECTORY : entry);
        }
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
    // front() below needs at least one character.
    if (name.empty()) {
        return files;
    }
    constexpr std::string_view HEX_DIGITS = "0123456789abcdef";
    // Unsigned, so that a byte above 0x7f cannot become a negative index. For "xterm" the first
    // byte is 0x78, which gives "x/xterm" and "78/xterm".
    const auto first = static_cast<unsigned char>(name.front());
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
    // Regular files only, read without blocking: a FIFO or device in the way must not hang
    // set-up.
    return platform::read_regular_file(path.c_str(), MAX_DESCRIPTION_SIZE);
}

std::optional<TerminfoDescription> find_description(std::string_view name,
                                                    const platform::Environment& env) {
    for (const auto& file : candidate_files(name, search_directories(env))) {
        if (!platform::path_exists(file.c_str())) {
            continue;
        }
        // The first file that exists decides, also when it is no description.
        const auto bytes = read_description_file(file);
        return bytes ? parse_terminfo(*bytes) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace runner::terminfo
