#include "runner/gtest/entry.hpp"

#include <atomic>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "platform/standard_streams.hpp"
#include "runner/gtest/death_child.hpp"
#include "runner/gtest/failures.hpp"
#include "runner/gtest/filter.hpp"
#include "runner/gtest/flags.hpp"
#include "runner/gtest/help.hpp"
#include "runner/gtest/listing.hpp"
#include "runner/gtest/listing_documents.hpp"
#include "runner/gtest/registry.hpp"
#include "runner/hard_end/startup.hpp"
#include "runner/layer_entry.hpp"
#include "runner/runtime/failure_status.hpp"
#include "runner/runtime/test_ownership.hpp"
#include "runner/shared.hpp"

namespace runner::gtest {
namespace {

// The arguments InitGoogleTest left, for RUN_ALL_TESTS to hand to the start-up.
std::vector<std::string>& kept_arguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

// What was wrong with the flags InitGoogleTest read, reported when the tests are to run.
std::optional<std::string>& init_error() {
    static std::optional<std::string> error;
    return error;
}

std::atomic<std::int32_t> random_seed{0};

// Runs the tests `flags.repeat` times (for ever when negative), each time a complete run with its
// report, and returns the status of the first run that failed, 0 when none did. The
// XML_OUTPUT_FILE document is the first failed run's, else the last run's.
int run_repeatedly(std::span<const TestDescriptor* const> table, LayerEntry& layer,
                   const GTestFlags& flags) {
    if (flags.repeat == 0) {
        // No run, but the options are still read, and the help or a listing still shown.
        layer.runs_tests = false;
        return run_layer_entry(table, layer).status;
    }
    layer.keeps_shared_resources = true;
    int status = 0;
    for (std::int32_t iteration = 1; flags.repeat < 0 || iteration <= flags.repeat; ++iteration) {
        if (iteration > 1 && layer.overlay.shuffle_seed) {
            random_seed = next_random_seed(random_seed);
            layer.overlay.shuffle_seed = static_cast<std::uint64_t>(random_seed.load());
            if (layer.overlay.gtest_console && !layer.overlay.gtest_console->notes.empty()) {
                layer.overlay.gtest_console->notes.back() =
                    "Note: Randomizing tests' orders with a seed of " +
                    std::to_string(random_seed.load()) + " .\n";
            }
        }
        layer.heading =
            "\nRepeating all tests (iteration " + std::to_string(iteration) + ") . . .\n\n";
        const LayerOutcome outcome = run_layer_entry(table, layer);
        if (!outcome.ran) {
            return outcome.status;
        }
        if (outcome.status != 0 && status == 0) {
            status = outcome.status;
            layer.writes_junit_file = false;
        }
        if (status != 0 && layer.overlay.fail_fast) {
            break;
        }
    }
    // As after a single run: nothing is destroyed under threads of tests still running.
    const bool resources_sound = platform::LiveThreadCount::any() || destroy_shared_resources();
    return status == 0 && !resources_sound ? platform::FAILURE_STATUS : status;
}

// Writes a listing document; a file that cannot be written ends the process.
void write_listing_document(const std::string& path, const std::string& document) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << document;
    file.close();
    if (!file) {
        platform::write_after_stdio(
            platform::STDERR_FD,
            "error: io error when listing tests: cannot write `" + path + "`\n");
        platform::exit_process(platform::FAILURE_STATUS);
    }
}

// The parameters that the console and the report documents show for one of the layer's tests.
LayerTestParameters test_parameters(const TestDescriptor& test) {
    if (test.context_fn != &run_entry || test.context == nullptr) {
        return {};
    }
    const auto* entry = static_cast<const TestEntry*>(test.context);
    return {entry->type_param(), entry->value_param()};
}

}  // namespace

std::int32_t run_random_seed() {
    return random_seed.load();
}

void main_routine() {
    prepare_death_child();
    if (asks_for_help(platform::arguments())) {
        const std::vector<std::string>& arguments = platform::arguments();
        platform::write_after_stdio(platform::STDOUT_FD,
                                    gtest_help_text(arguments.empty() ? "" : arguments.front()));
        return;
    }
    const platform::ProcessEnvironment env;
    auto flags = init_error() ? std::unexpected(*init_error())
                              : read_gtest_flags(platform::arguments(), env);
    if (!flags) {
        platform::write_after_stdio(platform::STDERR_FD, "error: " + flags.error() + "\n");
        platform::exit_process(platform::FAILURE_STATUS);
    }
    const std::vector<const TestEntry*> all = ordered_tests();
    std::vector<const TestEntry*> kept;
    for (const TestEntry* test : all) {
        if (passes_filter(flags->filter, test->full_name())) {
            kept.push_back(test);
        }
    }
    if (flags->list_tests) {
        platform::write_after_stdio(platform::STDOUT_FD, gtest_listing(kept));
        if (flags->xml_output) {
            write_listing_document(*flags->xml_output, listing_xml(all, kept));
        }
        if (flags->json_output) {
            write_listing_document(*flags->json_output, listing_json(all, kept));
        }
        return;
    }
    random_seed = flags->random_seed;
    std::vector<const TestDescriptor*> table;
    table.reserve(kept.size());
    for (const TestEntry* test : kept) {
        table.push_back(&test->descriptor());
    }
    flags->overlay.documents = LayerDocuments{
        .xml_file = true,
        .json_file = flags->json_output,
        .parameters = &test_parameters,
    };
    LayerEntry layer{
        .arguments = std::move(flags->arguments),
        .default_thread_count = 1,
        .on_run_planned =
            [](std::span<const TestDescriptor* const> called) {
                plan_run(called.data(), called.size());
            },
        .on_tests_ended = &end_run,
        .overlay = std::move(flags->overlay),
        .filtered_out = all.size() - kept.size(),
        // As GoogleTest does for its output path.
        .makes_junit_file_folders = true,
        .allows_repeated_names = true,
    };
    if (chosen_death_statement() != nullptr) {
        // A death test's child reports as the runner does: its parent reads it so.
        layer.overlay.gtest_console.reset();
    } else if (layer.overlay.gtest_console) {
        layer.overlay.gtest_console->params = &test_parameters;
        layer.overlay.gtest_console->on_chosen = &use_console_form;
        layer.overlay.gtest_console->failed_outside_tests = &platform::has_late_failures;
    }
    if (flags->repeat == 1) {
        test_main_in_order(table, layer);
        return;
    }
    const int status = run_repeatedly(table, layer, *flags);
    if (status != 0) {
        platform::exit_process(status);
    }
}

}  // namespace runner::gtest

namespace testing {

void InitGoogleTest(int* argc, char** argv) {
    // The flag variables take the flags now, so that the program may still change them.
    auto others = ::runner::gtest::apply_gtest_flags(std::vector<std::string>(argv, argv + *argc));
    if (others) {
        ::runner::gtest::kept_arguments() = std::move(*others);
    } else {
        ::runner::gtest::init_error() = std::move(others.error());
    }
    int out = 0;
    for (int i = 0; i < *argc; ++i) {
        if (i == 0 || !::runner::gtest::is_gtest_flag(argv[i])) {
            argv[out++] = argv[i];
        }
    }
    if (out < *argc) {
        argv[out] = nullptr;
    }
    *argc = out;
}

void InitGoogleTest() {
    ::runner::gtest::kept_arguments().clear();
}

}  // namespace testing

int RUN_ALL_TESTS() {
    std::vector<std::string>& kept = ::runner::gtest::kept_arguments();
    std::vector<char*> argv;
    for (std::string& argument : kept) {
        argv.push_back(argument.data());
    }
    std::string program;
    if (argv.empty()) {
        argv.push_back(program.data());
    }
    argv.push_back(nullptr);
    return platform::start(static_cast<int>(argv.size() - 1), argv.data(),
                           &::runner::gtest::main_routine);
}
