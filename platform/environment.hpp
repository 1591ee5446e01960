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

// The process's environment as the C library holds it, "NAME=value" each, in its order: what
// a child started with a copy of it inherits.
std::vector<std::string> environment_entries();

// Takes the variable out of the process's environment. Not while another thread may read it.
void unset_variable(std::string_view name);

// The entries of a colon-separated list (TERMINFO_DIRS, GLIBC_TUNABLES), in order, the empty
// ones included: "a::b" holds "a", "" and "b". The entries point into `list`.
std::vector<std::string_view> colon_separated(std::string_view list);

}  // namespace platform
