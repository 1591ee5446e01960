#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.hpp"
#include "runner/format/terminal/terminfo_description.hpp"

namespace runner::terminfo {

// Larger files are not terminal descriptions; reading stops there.
inline constexpr std::size_t MAX_DESCRIPTION_SIZE = 1024 * 1024;

// The directories to search, in order, whether they exist or not.
std::vector<std::filesystem::path> search_directories(const platform::Environment& env);

// Files that may hold the description `name`, in the order they are tried: in each existing
// directory "{c}/{name}", then "{hex of c}/{name}".
std::vector<std::filesystem::path> candidate_files(std::string_view name,
                                                   const std::vector<std::filesystem::path>& dirs);

// The bytes of a regular file of at most MAX_DESCRIPTION_SIZE; absent otherwise.
std::optional<std::string> read_description_file(const std::filesystem::path& path);

// The description in the first candidate file that exists; absent when there is none, or when
// that file cannot be read as a description (no later candidate is tried then).
std::optional<TerminfoDescription> find_description(std::string_view name,
                                                    const platform::Environment& env);

}  // namespace runner::terminfo
