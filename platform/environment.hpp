#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Environment lookup behind an interface, so that tests can hand in a fake.
class Environment {
  public:
    virtual ~Environment() = default;
    // Absent when the variable is not set or its value is not valid UTF-8.
    virtual std::optional<std::string> get(std::string_view name) const = 0;
};

// The process's own environment (getenv).
class ProcessEnvironment final : public Environment {
  public:
    std::optional<std::string> get(std::string_view name) const override;
};

// The entries of a colon-separated list (TERMINFO_DIRS, GLIBC_TUNABLES), in order, the empty
// ones included: "a::b" holds "a", "" and "b". The entries point into `list`.
std::vector<std::string_view> colon_separated(std::string_view list);

}  // namespace platform
