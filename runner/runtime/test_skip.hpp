#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// What a test that skips itself at run time unwinds with: the runner ends the test as ignored
// with the reason as its ignore message. It derives from no std::exception, so that a handler
// for std::exception in the test lets it through, and the runner's throw checks let it through
// too; a `catch (...)` swallows it like any exception.
class TestSkip {
  public:
    explicit TestSkip(std::optional<std::string> reason) : reason_(std::move(reason)) {}
    const std::optional<std::string>& reason() const noexcept { return reason_; }

  private:
    std::optional<std::string> reason_;
};

}  // namespace platform
