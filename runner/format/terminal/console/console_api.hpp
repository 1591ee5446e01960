#pragma once

#include <cstdint>
#include <optional>

namespace runner {

// The four console calls the console writer needs, behind an interface of our own so that
// a fake console stands in for them in tests. Attributes are the console's 16-bit text
// attributes: foreground in bits 0 to 3 (blue 1, green 2, red 4, intensity 8), background
// in bits 4 to 7.
class ConsoleApi {
  public:
    using Handle = std::uintptr_t;

    virtual ~ConsoleApi() = default;
    // The handle of standard output; absent when there is none.
    virtual std::optional<Handle> std_output_handle() = 0;
    // The current text attributes of the screen buffer; absent when they cannot be read.
    virtual std::optional<std::uint16_t> screen_buffer_attributes(Handle handle) = 0;
    virtual bool set_text_attribute(Handle handle, std::uint16_t attributes) = 0;
    // The console mode; absent when the handle is not a console.
    virtual std::optional<std::uint32_t> console_mode(Handle handle) = 0;
};

}  // namespace runner
