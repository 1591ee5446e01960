#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.hpp"
#include "runner/options/fatal_setting.hpp"

namespace runner {

// The variables by which Bazel's test runner talks to a test program.
inline constexpr std::string_view TOTAL_SHARDS_VARIABLE = "TEST_TOTAL_SHARDS";
inline constexpr std::string_view SHARD_INDEX_VARIABLE = "TEST_SHARD_INDEX";
inline constexpr std::string_view SHARD_STATUS_FILE_VARIABLE = "TEST_SHARD_STATUS_FILE";
inline constexpr std::string_view TEST_FILTER_VARIABLE = "TESTBRIDGE_TEST_ONLY";
inline constexpr std::string_view XML_OUTPUT_FILE_VARIABLE = "XML_OUTPUT_FILE";
inline constexpr std::string_view PREMATURE_EXIT_FILE_VARIABLE = "TEST_PREMATURE_EXIT_FILE";

// This process's part of the selected tests: those whose sequence number leaves `index` when
// divided by `total`.
struct Shard {
    std::size_t total = 1;
    std::size_t index = 0;
};

// What a run takes from Bazel's variables; every part is absent when its variable is.
struct TestProtocol {
    std::optional<Shard> shard;
    std::optional<std::string> shard_status_file;
    std::optional<std::string> xml_output_file;
    std::optional<std::string> premature_exit_file;
};

// Read for a run only. Fatal when only one of the shard variables is set, or when they do not
// give a positive total and an index below it.
FatalOr<TestProtocol> test_protocol_from_environment(const platform::Environment& env);

}  // namespace runner
