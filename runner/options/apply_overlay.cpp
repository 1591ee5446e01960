#include "runner/options/apply_overlay.hpp"

#include "runner/options/environment_settings.hpp"
#include "runner/options/option_table.hpp"
#include "runner/options/test_protocol.hpp"

namespace runner {
namespace {

bool sets_unstable_option(const OptionsOverlay& overlay) {
    return overlay.shuffle_seed || overlay.fail_fast;
}

}  // namespace

std::vector<AddedOption> overlay_options(const OptionsOverlay& overlay) {
    using enum OptionId;
    std::vector<AddedOption> options;
    if (sets_unstable_option(overlay)) {
        options.push_back({unstable, std::string(UNSTABLE_OPTIONS)});
    }
    if (overlay.shuffle_seed) {
        options.push_back({shuffle, {}});
        options.push_back({shuffle_seed, std::to_string(*overlay.shuffle_seed)});
    }
    if (overlay.fail_fast) {
        options.push_back({fail_fast, {}});
    }
    if (overlay.include_ignored) {
        options.push_back({include_ignored, {}});
    }
    if (overlay.quiet) {
        options.push_back({quiet, {}});
    }
    if (overlay.color) {
        options.push_back({color, *overlay.color ? "always" : "never"});
    }
    return options;
}

OverlaidEnvironment::OverlaidEnvironment(const platform::Environment& base,
                                         const OptionsOverlay& overlay)
    : base_(base) {
    if (sets_unstable_option(overlay)) {
        variables_.emplace_back(UNSTABLE_VARIABLE, "1");
    }
    if (overlay.junit_file) {
        variables_.emplace_back(XML_OUTPUT_FILE_VARIABLE, *overlay.junit_file);
    }
    if (overlay.shard && !base.get(TOTAL_SHARDS_VARIABLE) && !base.get(SHARD_INDEX_VARIABLE)) {
        variables_.emplace_back(TOTAL_SHARDS_VARIABLE, overlay.shard->total);
        variables_.emplace_back(SHARD_INDEX_VARIABLE, overlay.shard->index);
    }
}

std::optional<std::string> OverlaidEnvironment::get(std::string_view name) const {
    for (const auto& [variable, value] : variables_) {
        if (variable == name) {
            return value;
        }
    }
    return base_.get(name);
}

}  // namespace runner
