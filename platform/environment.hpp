#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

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

class FakeEnvironment final : public Environment {
  public:
    FakeEnvironment() = default;
    FakeEnvironment(std::initializer_list<std::pair<const std::string, std::string>> values)
        : values_(values) {}
    void set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
    std::optional<std::string> get(std::string_view name) const override;

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace platform
