#pragma once

#include <sys/types.h>

namespace platform {

// open(2) with O_CLOEXEC for the program's own files. The descriptor is never 0, 1 or 2, even
// when one of those is closed, so that no file takes the place of a standard stream (the report
// written into a log file opened as descriptor 1). -1 with errno set when it fails.
int open_file(const char* path, int flags, mode_t mode = 0);

// open_file() for writing only: the file is created (mode 0666 less the umask), or emptied when
// it exists.
int create_file(const char* path);

}  // namespace platform
