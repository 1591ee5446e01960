#include "runner/withheld_variables.hpp"

#include <array>

#include "runner/options/environment_settings.hpp"
#include "runner/options/test_protocol.hpp"

namespace runner {
namespace {

constexpr std::array WITHHELD_VARIABLES = {
    XML_OUTPUT_FILE_VARIABLE,   PREMATURE_EXIT_FILE_VARIABLE,
    SHARD_STATUS_FILE_VARIABLE, TOTAL_SHARDS_VARIABLE,
    SHARD_INDEX_VARIABLE,       TEST_FILTER_VARIABLE,
    TEST_THREADS_VARIABLE,      WORKERS_VARIABLE,
    WORKER_ROLE_VARIABLE,
};

}  // namespace

std::span<const std::string_view> variables_withheld_from_children() {
    return WITHHELD_VARIABLES;
}

}  // namespace runner
