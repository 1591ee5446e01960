/*
 * Turns the environment into a run's shard and file settings. The two shard variables are checked
 * together, and an error there ends the reading before the file paths are looked at. The paths are
 * passed on as they stand, with no check here.
 */
#include "runner/options/test_protocol.hpp"

#include <limits>

#include "platform/decimal.hpp"
#include "platform/propagate.hpp"

namespace runner {
namespace {

std::string quoted_setting(std::string_view name, const std::string& value) {
    return std::string(name) + " is set to `" + value + "`";
}

// Both variables absent means no sharding; one without the other is fatal, and the message gives
// the value of the one that is set.
FatalOr<std::optional<Shard>> shard_from_environment(const platform::Environment& env) {
    const auto total_text = env.get(TOTAL_SHARDS_VARIABLE);
    const auto index_text = env.get(SHARD_INDEX_VARIABLE);
    if (!total_text && !index_text) {
        return std::nullopt;
    }
    if (!index_text) {
        return fatal_setting(quoted_setting(TOTAL_SHARDS_VARIABLE, *total_text) + " but " +
                             std::string(SHARD_INDEX_VARIABLE) + " is not set");
    }
    if (!total_text) {
        return fatal_setting(quoted_setting(SHARD_INDEX_VARIABLE, *index_text) + " but " +
                             std::string(TOTAL_SHARDS_VARIABLE) + " is not set");
    }
    constexpr auto MAX = std::numeric_limits<std::size_t>::max();
    const auto total = platform::parse_decimal(*total_text, MAX);
    // The total is settled first because the index is measured against it; a total of 0 would
    // leave no valid index.
    if (!total || *total == 0) {
        return fatal_setting("invalid value `" + *total_text + "` for " +
                             std::string(TOTAL_SHARDS_VARIABLE) +
                             ": it should be a positive integer");
    }
    const auto index = platform::parse_decimal(*index_text, MAX);
    // Indexes count from 0: with a total of 4, 3 is accepted and 4 is refused.
    if (!index || *index >= *total) {
        return fatal_setting("invalid value `" + *index_text + "` for " +
                             std::string(SHARD_INDEX_VARIABLE) + ": it should be a number below " +
                             std::string(TOTAL_SHARDS_VARIABLE) + " (" + std::to_string(*total) +
                             ")");
    }
    return Shard{static_cast<std::size_t>(*total), static_cast<std::size_t>(*index)};
}

}  // namespace

FatalOr<TestProtocol> test_protocol_from_environment(const platform::Environment& env) {
    TestProtocol protocol;
    const FatalOr<std::optional<Shard>> shard = shard_from_environment(env);
    RUNNER_RETURN_IF_ERROR(shard);
    // Only the outer result is unwrapped, so an absent shard stays absent.
    protocol.shard = *shard;
    protocol.shard_status_file = env.get(SHARD_STATUS_FILE_VARIABLE);
    protocol.xml_output_file = env.get(XML_OUTPUT_FILE_VARIABLE);
    protocol.premature_exit_file = env.get(PREMATURE_EXIT_FILE_VARIABLE);
    return protocol;
}

}  // namespace runner
