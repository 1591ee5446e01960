#pragma once

#include <cstddef>
#include <cstdio>

namespace platform {

// Writes the bytes somewhere; the count written, or -1.
using StreamWrite = std::ptrdiff_t (*)(void* cookie, const char* bytes, std::size_t size);
// Called as the stream is closed; 0, or EOF for a failure.
using StreamClose = int (*)(void* cookie);

// A C stdio stream, open for writing, whose bytes go to `write` and whose fclose calls `close`,
// each with `cookie` (fopencookie); null when it cannot be opened.
std::FILE* open_write_stream(void* cookie, StreamWrite write, StreamClose close) noexcept;

}  // namespace platform
