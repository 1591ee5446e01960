#include "runner/gtest/param_name.hpp"

#include "platform/process.hpp"
#include "platform/standard_streams.hpp"
#include "runner/runtime/failure_status.hpp"

namespace runner::gtest {
namespace {

// The C locale's alphanumerics: no byte of a multibyte character counts.
bool is_name_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

std::optional<std::string> param_name_fault(std::string_view name, const char* file, int line) {
    bool valid = !name.empty();
    for (const char c : name) {
        valid = valid && is_name_byte(c);
    }
    if (valid) {
        return std::nullopt;
    }
    // The name as it was given, every byte of it.
    std::string reason = "Parameterized test name '";
    reason.append(name);
    reason += "' is invalid, in ";
    reason += file;
    reason += " line " + std::to_string(line);
    return reason;
}

void check_param_name(std::string_view name, const char* file, int line) {
    if (const std::optional<std::string> fault = param_name_fault(name, file, line)) {
        platform::write_after_stdio(platform::STDERR_FD, "error: " + *fault + "\n");
        platform::exit_process(platform::FAILURE_STATUS);
    }
}

}  // namespace runner::gtest
