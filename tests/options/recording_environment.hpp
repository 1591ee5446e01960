/*
 * Answers variable lookups from a fixed set of values and keeps each requested name, so a test can
 * check afterwards what was read and in what order.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment.hpp"
#include "tests/support/fake_environment.hpp"

namespace runner::testing {

// A fake environment that remembers which variables were looked up, in order.
class RecordingEnvironment final : public platform::Environment {
  public:
    RecordingEnvironment() = default;
    explicit RecordingEnvironment(const std::vector<std::pair<std::string, std::string>>& values) {
        for (const auto& [name, value] : values) {
            values_.set(name, value);
        }
    }

    std::optional<std::string> get(std::string_view name) const override {
        // The name is recorded before the lookup, found or not, so asking twice for an unset
        // variable leaves two entries.
        lookups_.emplace_back(name);
        return values_.get(name);
    }

    const std::vector<std::string>& lookups() const { return lookups_; }

  private:
    fakes::FakeEnvironment values_;
    mutable std::vector<std::string> lookups_;
};

}  // namespace runner::testing
