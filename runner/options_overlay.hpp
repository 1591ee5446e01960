#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runner/test_descriptor.hpp"

namespace runner {

// What a layer's test is an instance of, as its console and its documents name it; null where
// it has none.
struct LayerTestParameters {
    const char* type_param = nullptr;
    const char* value_param = nullptr;
};

// The layer's own report documents (GoogleTest's), in place of the runner's JUnit document.
struct LayerDocuments {
    // The XML_OUTPUT_FILE document (and `junit_file`'s) is written in the layer's XML form.
    bool xml_file = true;
    // Where the layer's JSON document is written, if anywhere.
    std::optional<std::string> json_file = std::nullopt;
    // The parameters of one of the layer's tests.
    LayerTestParameters (*parameters)(const TestDescriptor&) = nullptr;
};

// GoogleTest's console report on standard output, and its statuses (1 for a failed run), in
// place of the runner's own format when neither --format nor --quiet chooses one.
struct GTestConsoleOptions {
    // Only the failed tests' result lines and the closing totals.
    bool brief = false;
    // The milliseconds after each test, suite and run.
    bool print_time = true;
    // Lines written before the run's heading, each with its line end.
    std::vector<std::string> notes = {};
    // The instance texts of a test; null when no test has any.
    LayerTestParameters (*params)(const TestDescriptor&) = nullptr;
    // Called on the coordinating thread before a run whose report is this console.
    void (*on_chosen)() = nullptr;
    // Whether something other than a test failed the run so far (an environment); null
    // for never.
    bool (*failed_outside_tests)() = nullptr;
};

// What a layer's own flags set in a run's options, as values. The entry takes each as if the
// option it stands for followed the arguments: one that the arguments give as well is given
// twice, and the unstable ones open the unstable options for the arguments too.
struct OptionsOverlay {
    // The tests run in random order, shuffled with this seed (an unstable option).
    std::optional<std::uint64_t> shuffle_seed = std::nullopt;
    // No test starts after the first failure (an unstable option).
    bool fail_fast = false;
    // The ignored tests run too.
    bool include_ignored = false;
    // One character per test.
    bool quiet = false;
    // The output is coloured (true) or plain (false) whatever the terminal; absent leaves the
    // choice to the arguments.
    std::optional<bool> color = std::nullopt;
    // Where the run writes its JUnit document, over the path that Bazel's test protocol gives.
    std::optional<std::string> junit_file = std::nullopt;

    // A shard as the layer's variables give it, unchecked.
    struct Shard {
        std::string total;
        std::string index;
    };
    // This process's shard of the tests when the process has none of Bazel's own; read and
    // checked as Bazel's would be.
    std::optional<Shard> shard = std::nullopt;
    // Set: the run's documents are the layer's.
    std::optional<LayerDocuments> documents = std::nullopt;

    using GTestConsole = GTestConsoleOptions;
    // GoogleTest's console in place of the runner's default format.
    std::optional<GTestConsole> gtest_console = std::nullopt;
};

}  // namespace runner
