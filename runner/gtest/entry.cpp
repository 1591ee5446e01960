#include "runner/gtest/entry.hpp"

#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.hpp"
#include "platform/process.hpp"
#include "platform/startup.hpp"
#include "runner/gtest/death_child.hpp"
#include "runner/gtest/filter.hpp"
#include "runner/gtest/flags.hpp"
#include "runner/gtest/listing.hpp"
#include "runner/gtest/registry.hpp"
#include "runner/runner.hpp"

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

}  // namespace

std::int32_t run_random_seed() {
    return random_seed.load();
}

void main_routine() {
    prepare_death_child();
    const platform::ProcessEnvironment env;
    auto flags = init_error() ? std::unexpected(*init_error())
                              : read_gtest_flags(platform::arguments(), env);
    if (!flags) {
        platform::write_after_stdio(STDERR_FILENO, "error: " + flags.error() + "\n");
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
        platform::write_after_stdio(STDOUT_FILENO, gtest_listing(kept));
        return;
    }
    random_seed = flags->random_seed;
    std::vector<const TestDescriptor*> table;
    table.reserve(kept.size());
    for (const TestEntry* test : kept) {
        table.push_back(&test->descriptor());
    }
    LayerEntry layer;
    layer.arguments = std::move(flags->runner_arguments);
    layer.help_addition = GTEST_HELP;
    layer.default_thread_count = 1;
    layer.on_run_planned = &plan_run;
    layer.on_tests_ended = &end_run;
    layer.environment = std::move(flags->environment);
    layer.filtered_out = all.size() - kept.size();
    test_main_in_order(table, layer);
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
