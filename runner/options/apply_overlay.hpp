#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/environment.hpp"
#include "runner/options/argument_scanner.hpp"
#include "runner/options_overlay.hpp"

// How the entry reads a layer's overlay: as options after the arguments and variables over the
// environment, so that every check of the arguments and of the environment applies to it.
namespace runner {

// The options that the overlay stands for, by their rows of the option table; -Z with the
// unstable options when it sets one of those.
std::vector<AddedOption> overlay_options(const OptionsOverlay& overlay);

// An environment with the variables that the overlay stands for over another's: the one that
// lets -Z open the unstable options when the overlay sets one of those, the JUnit file, and the
// shard when `base` has none of Bazel's shard variables.
class OverlaidEnvironment final : public platform::Environment {
  public:
    OverlaidEnvironment(const platform::Environment& base, const OptionsOverlay& overlay);

    std::optional<std::string> get(std::string_view name) const override;

  private:
    const platform::Environment& base_;
    std::vector<std::pair<std::string_view, std::string>> variables_;
};

}  // namespace runner
