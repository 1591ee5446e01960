#pragma once

#include <string>

namespace platform {

// Creates the file when it is missing (mode 0666 less the umask), and sets its times to now.
// 0, or the errno of the failure.
int touch_file(const char* path);

// Removes the file's name (unlink). 0, or the errno of the failure.
int remove_file(const char* path);

// True when something is at `path`, symbolic links followed (stat).
bool path_exists(const char* path);

// Makes a new directory (mode 0700) named `pattern`, whose last six bytes, "XXXXXX", it replaces
// to make the name unique (mkdtemp). 0, or the errno of the failure.
int make_unique_directory(std::string& pattern);

}  // namespace platform
