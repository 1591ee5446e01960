#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/environment.hpp"
#include "platform/utf8.hpp"

namespace fakes {

// An environment of the test's own making; like the process's, it hides values that are not
// valid UTF-8.
class FakeEnvironment final : public platform::Environment {
  public:
    FakeEnvironment() = default;
    FakeEnvironment(std::initializer_list<std::pair<const std::string, std::string>> values)
        : values_(values) {}
    void set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }

    std::optional<std::string> get(std::string_view name) const override {
        const auto found = values_.find(name);
        if (found == values_.end() || !platform::is_valid_utf8(found->second)) {
            return std::nullopt;
        }
        return found->second;
    }

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace fakes
