#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace json_junit_test {

// `bytes` quoted on one line, for the names of parameterized cases: printable ASCII as it is,
// every other byte (a line feed, a byte of UTF-8, a list separator for CMake) as \xHH.
inline std::string printed_bytes(std::string_view bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\' && c != '"' && c != ';') {
            text += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            text += escape;
        }
    }
    return text + "\"";
}

}  // namespace json_junit_test
