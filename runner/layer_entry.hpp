#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runner/options_overlay.hpp"
#include "runner/test_descriptor.hpp"

// The entry for a layer over the runner (the GoogleTest layer): its own order of the tests, its
// own flags standing for options, and runs that return to it.
namespace runner {

// What a layer over the runner (the GoogleTest layer) hands the entry besides its tests.
struct LayerEntry {
    // The arguments read in place of the process's, the program's name first: the layer has
    // taken out its own flags.
    std::vector<std::string> arguments = {};
    // Follows the runner's own help text.
    std::string_view help_addition = {};
    // The number of test threads when neither `--test-threads` nor RUNNER_TEST_THREADS gives
    // one; 0 for one per processor, as the runner's own entries have it.
    std::size_t default_thread_count = 0;
    // Called on the coordinating thread before the first test starts, with every test that the
    // run will call, so that the layer knows which of its tests run.
    void (*on_run_planned)(std::span<const TestDescriptor* const> called) = nullptr;
    // Called on the coordinating thread once the run's last test has ended (also when
    // --fail-fast stopped it), before the run's summary: what the layer tears down at the end.
    // A failed expectation there fails the run.
    void (*on_tests_ended)() = nullptr;
    // What the layer's flags set in the run's options, over the arguments and the environment.
    OptionsOverlay overlay = {};
    // How many tests the layer left out before handing over the rest: the run counts them as
    // filtered out.
    std::size_t filtered_out = 0;
    // Written before the run's report: to standard output for the console formats, to standard
    // error for json and junit, whose standard output holds only the report.
    std::string heading = {};
    // False: the options are read and checked, the help or a listing is shown, but no test runs.
    bool runs_tests = true;
    // False: the run writes no XML_OUTPUT_FILE document, so that an earlier run's stays.
    bool writes_junit_file = true;
    // True: the folders of the XML_OUTPUT_FILE path that are missing are made before the file.
    bool makes_junit_file_folders = false;
    // True: the shared resources stay for a later run, and the layer destroys them after its
    // last (destroy_shared_resources).
    bool keeps_shared_resources = false;
    // True: two tests may have one name (GoogleTest's tests of one name in unnamed namespaces of
    // two files); a selection of the name selects both.
    bool allows_repeated_names = false;
};

// What one run through run_layer_entry came to.
struct LayerOutcome {
    // The status the process would end with after this run alone.
    int status = 0;
    // Whether the tests were run: false after the help, a listing, an error in the options or in
    // the tests, and when the layer asked for no run.
    bool ran = false;
};

// The entry for a layer that keeps its own order: the tests run and list in the order given,
// and only two tests of one name are refused, like two registered ones (unless the layer
// allows repeated names).
void test_main_in_order(std::span<const TestDescriptor* const> tests, const LayerEntry& layer);

// The same entry for a layer that runs its tests more than once: it returns after every end
// but a fatal setting, which still ends the process, so that the layer may run again.
LayerOutcome run_layer_entry(std::span<const TestDescriptor* const> tests, const LayerEntry& layer);

}  // namespace runner
