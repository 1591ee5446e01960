#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace platform {

// An unsigned decimal integer: one optional leading "+", then one or more ASCII digits and
// nothing else. The error is the text that option messages quote after "error: ", as the runtime
// words it.
std::expected<std::uint64_t, std::string> parse_decimal(std::string_view text,
                                                        std::uint64_t maximum = UINT64_MAX);

}  // namespace platform
