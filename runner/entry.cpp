#include "runner/entry.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/environment.hpp"
#include "platform/heap_pad.hpp"
#include "platform/own_arguments.hpp"
#include "platform/private_stdout.hpp"
#include "platform/process.hpp"
#include "platform/propagate.hpp"
#include "platform/standard_streams.hpp"
#include "runner/format/formatter_factory.hpp"
#include "runner/format/gtest_report/xml_file_hard_end.hpp"
#include "runner/format/hard_end_report.hpp"
#include "runner/format/junit/junit_file_hard_end.hpp"
#include "runner/format/log/log_file.hpp"
#include "runner/format/terminal/color_rule.hpp"
#include "runner/format/terminal/terminal_setup.hpp"
#include "runner/format/writer.hpp"
#include "runner/hard_end/hard_end.hpp"
#include "runner/hard_end/outside_signals.hpp"
#include "runner/hard_end/startup.hpp"
#include "runner/options/apply_overlay.hpp"
#include "runner/options/environment_settings.hpp"
#include "runner/options/read_options.hpp"
#include "runner/options/test_protocol.hpp"
#include "runner/run/listing.hpp"
#include "runner/run/marker_file.hpp"
#include "runner/run/run_tests.hpp"
#include "runner/run/scratch_dirs.hpp"
#include "runner/run/selection.hpp"
#include "runner/runtime/failure_status.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/test_ownership.hpp"
#include "runner/runtime/thread.hpp"
#include "runner/shared.hpp"
#include "runner/withheld_variables.hpp"
#include "runner/worker/worker_session.hpp"

namespace runner {
namespace {

// GoogleTest's status for a run in which a test, an environment or a suite's tear-down failed.
constexpr int GTEST_FAILED_RUN_STATUS = 1;

[[noreturn]] void exit_with_io_error(const IoError& error) {
    platform::write_after_stdio(platform::STDERR_FD,
                                "error: io error when listing tests: " + error.describe() + "\n");
    platform::exit_process(platform::FAILURE_STATUS);
}

// A file the run writes when its path is set: the log file, or the JUnit file that Bazel
// reads. A file that cannot be created ends the process.
std::optional<LogFile> create_output_file(const std::optional<std::string>& path,
                                          bool makes_folders = false) {
    if (!path) {
        return std::nullopt;
    }
    if (makes_folders) {
        // A folder that cannot be made is reported by the file's creation below.
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ignored);
    }
    auto created = LogFile::create(*path);
    if (!created) {
        exit_with_io_error(created.error());
    }
    return std::move(*created);
}

FatalOr<std::size_t> thread_count_for(const RunOptions& options, const platform::Environment& env,
                                      std::size_t default_count) {
    if (options.test_threads) {
        return *options.test_threads;
    }
    const FatalOr<std::optional<std::size_t>> from_environment = thread_count_from_environment(env);
    RUNNER_RETURN_IF_ERROR(from_environment);
    const std::optional<std::size_t>& count = *from_environment;
    if (count) {
        return *count;
    }
    return default_count != 0 ? default_count : platform::logical_processor_count();
}

// --workers, else RUNNER_WORKERS; absent for a run on threads.
FatalOr<std::optional<std::size_t>> worker_count_for(const RunOptions& options,
                                                     const platform::Environment& env) {
    if (options.workers) {
        return options.workers;
    }
    return worker_count_from_environment(env);
}

// This program started again with the same arguments, in the environment that a child gets.
platform::ChildCommand worker_command() {
    platform::ChildCommand command;
    command.program = platform::OWN_PROGRAM_PATH;
    command.arguments = platform::own_arguments();
    const std::span<const std::string_view> withheld = variables_withheld_from_children();
    for (std::string& variable : platform::environment_entries()) {
        const std::string_view name = std::string_view(variable).substr(0, variable.find('='));
        if (std::ranges::find(withheld, name) == withheld.end()) {
            command.environment.push_back(std::move(variable));
        }
    }
    return command;
}

void touch_or_exit(const std::optional<std::string>& path) {
    if (path) {
        if (auto touched = touch_file(*path); !touched) {
            exit_with_io_error(touched.error());
        }
    }
}

// Only benchmark names are widened: the longest selected one.
std::size_t name_width_for(std::span<const TestDescriptor* const> tests, const RunOptions& options,
                           const std::optional<Shard>& shard) {
    std::vector<SelectedTest> selection = select_tests(tests, options);
    if (shard) {
        keep_shard(selection, *shard);
    }
    std::size_t width = 0;
    for (const SelectedTest& test : selection) {
        if (test.entry->is_benchmark()) {
            width = std::max(width, test.entry->name.size());
        }
    }
    return width;
}

// The json and junit formats write plain bytes; only the console formats use a terminal.
std::unique_ptr<TerminalWriter> terminal_for(const RunOptions& options, Writer& out,
                                             const platform::Environment& env) {
    const bool console =
        options.format == OutputFormat::pretty || options.format == OutputFormat::terse;
    return console ? setup_terminal(out, env) : nullptr;
}

// A listing is never coloured, so it writes plain bytes.
int list(std::span<const TestDescriptor* const> tests, const RunOptions& options) {
    FdWriter standard_output(platform::STDOUT_FD);
    BufferedWriter out(standard_output);
    std::optional<LogFile> log_file = create_output_file(options.logfile);
    const auto outputs =
        make_listing_report(options, ReportOutput{out}, log_file ? &*log_file : nullptr);
    if (auto listed = list_tests(tests, options, *outputs); !listed) {
        exit_with_io_error(listed.error());
    }
    return 0;
}

// The settings that only a run reads come first: a fatal one ends the process before anything
// of the run is printed.
FatalOr<int> run(std::span<const TestDescriptor* const> tests, const RunOptions& options,
                 const platform::Environment& env, const LayerEntry& entry) {
    if (worker::started_as_worker(env)) {
        const int status =
            worker::serve_as_worker(tests, options, {entry.on_run_planned, entry.on_tests_ended});
        return entry.keeps_shared_resources || platform::LiveThreadCount::any() ||
                       destroy_shared_resources()
                   ? status
                   : platform::FAILURE_STATUS;
    }
    RunSetup setup;
    setup.on_run_planned = entry.on_run_planned;
    setup.on_tests_ended = entry.on_tests_ended;
    setup.filtered_out_before = entry.filtered_out;
    const FatalOr<std::optional<std::size_t>> worker_count = worker_count_for(options, env);
    RUNNER_RETURN_IF_ERROR(worker_count);
    if (*worker_count) {
        setup.worker_count = **worker_count;
        setup.thread_count = **worker_count;
        setup.worker_command = worker_command();
    } else {
        const FatalOr<std::size_t> thread_count =
            thread_count_for(options, env, entry.default_thread_count);
        RUNNER_RETURN_IF_ERROR(thread_count);
        setup.thread_count = *thread_count;
    }
    const FatalOr<std::optional<std::chrono::seconds>> test_timeout =
        test_timeout_from_environment(env);
    RUNNER_RETURN_IF_ERROR(test_timeout);
    setup.test_timeout = *test_timeout;
    // Bazel's variables.
    const FatalOr<TestProtocol> read_protocol = test_protocol_from_environment(env);
    RUNNER_RETURN_IF_ERROR(read_protocol);
    const TestProtocol& protocol = *read_protocol;
    setup.shard = protocol.shard;
    // In a capturing json or junit run nothing but the report reaches standard output.
    const bool machine_format =
        options.format == OutputFormat::json || options.format == OutputFormat::junit;
    if (!entry.heading.empty()) {
        platform::write_after_stdio(machine_format ? platform::STDERR_FD : platform::STDOUT_FD,
                                    std::string(entry.heading));
    }
    platform::PrivateStandardOutput report_fd(machine_format && !options.no_capture);
    // Each event of a format reaches standard output in one write, colours included.
    FdWriter standard_output(report_fd.fd());
    BufferedWriter out(standard_output);
    const auto terminal = terminal_for(options, out, env);
    const ReportOutput output{
        out, terminal.get(),
        color_enabled(options.color, !options.no_capture, platform::STDOUT_FD)};
    std::optional<LogFile> log_file = create_output_file(options.logfile);
    std::optional<LogFile> junit_file =
        create_output_file(entry.writes_junit_file ? protocol.xml_output_file : std::nullopt,
                           entry.makes_junit_file_folders);
    junit::JunitFileProgress junit_progress;
    std::optional<JunitFileOutput> junit_out;
    std::optional<junit::JunitFileHardEnd> junit_hard_end;
    if (junit_file) {
        junit_out.emplace(JunitFileOutput{*junit_file, junit_progress});
        junit_hard_end.emplace(junit_file->fd(), junit_progress);
    }
    const std::optional<LayerDocuments>& documents = entry.overlay.documents;
    std::optional<LogFile> json_file = create_output_file(
        documents && entry.writes_junit_file ? documents->json_file : std::nullopt);
    std::optional<LayerDocumentOutput> layer_documents;
    gtest_report::XmlFileProgress xml_progress;
    std::optional<gtest_report::XmlFileHardEnd> xml_hard_end;
    if (documents) {
        const bool layer_xml = junit_file && documents->xml_file;
        layer_documents.emplace(LayerDocumentOutput{
            .xml_file = layer_xml ? &*junit_file : nullptr,
            .json_file = json_file ? &*json_file : nullptr,
            .parameters = documents->parameters,
            .xml_progress = &xml_progress,
        });
        xml_progress.parameters = documents->parameters;
        if (layer_xml) {
            xml_hard_end.emplace(junit_file->fd(), xml_progress);
        }
    }
    // Tells Bazel that this program runs only its shard's part.
    touch_or_exit(protocol.shard_status_file);
    // Stays behind when the process ends before its report is complete.
    touch_or_exit(protocol.premature_exit_file);
    // A layer's console stands for the runner's format unless the arguments chose one.
    const OptionsOverlay::GTestConsole* gtest_console =
        entry.overlay.gtest_console && !options.format_chosen ? &*entry.overlay.gtest_console
                                                              : nullptr;
    if (gtest_console != nullptr && gtest_console->on_chosen != nullptr) {
        gtest_console->on_chosen();
    }
    const auto outputs = make_run_report(
        options, output, setup.thread_count > 1, name_width_for(tests, options, setup.shard),
        log_file ? &*log_file : nullptr, junit_out ? &*junit_out : nullptr,
        layer_documents ? &*layer_documents : nullptr, gtest_console);
    platform::HardEndReport* file_hard_end = nullptr;
    if (xml_hard_end) {
        file_hard_end = &*xml_hard_end;
    } else if (junit_hard_end) {
        file_hard_end = &*junit_hard_end;
    }
    RunHardEndReport hard_end(options.format, report_fd.fd(), file_hard_end);
    const platform::HardEndReportScope hard_end_scope(hard_end);
    // From here a signal from outside ends the run with its report.
    platform::OutsideSignalWatch outside_signals;
    platform::keep_heap_pad_for_tests(env);
    const auto verdict = run_tests(tests, options, setup, *outputs);
    if (!verdict) {
        exit_with_io_error(verdict.error());
    }
    // The machine formats' report has ended: what threads of tests still running write from
    // now on goes to standard error, never after the report.
    if (machine_format && platform::LiveThreadCount::any()) {
        report_fd.keep_on_standard_error();
    }
    // Threads that failed when no running test owned them fail the run, after its report.
    const std::vector<std::string> late_failures = platform::take_late_failure_lines();
    for (const std::string& line : late_failures) {
        platform::write_after_stdio(platform::STDERR_FD, line);
    }
    // Nothing may be destroyed under threads of tests still running; the process then ends
    // through quick_exit, leaving the resources as they are.
    const bool resources_sound = entry.keeps_shared_resources || platform::LiveThreadCount::any() ||
                                 destroy_shared_resources();
    // The report is complete: a signal that came ends the process now, by its default action,
    // leaving Bazel's premature-exit file behind.
    outside_signals.finish();
    if (protocol.premature_exit_file) {
        if (auto removed = remove_file(*protocol.premature_exit_file); !removed) {
            exit_with_io_error(removed.error());
        }
    }
    const int status =
        late_failures.empty() && resources_sound ? exit_status(*verdict) : platform::FAILURE_STATUS;
    return gtest_console != nullptr && status != 0 ? GTEST_FAILED_RUN_STATUS : status;
}

// The exit status and whether the tests ran, or the fatal setting that ends the process instead.
FatalOr<LayerOutcome> main_outcome(std::span<const TestDescriptor* const> tests, TableCheck check,
                                   const platform::Environment& env, const LayerEntry& entry) {
    const FatalOr<OptionsOutcome> read =
        read_options(entry.arguments, env, overlay_options(entry.overlay));
    RUNNER_RETURN_IF_ERROR(read);
    if (const auto* help = std::get_if<HelpRequested>(&*read)) {
        platform::write_after_stdio(platform::STDOUT_FD,
                                    help->text + std::string(entry.help_addition));
        return LayerOutcome{0, false};
    }
    if (const auto* error = std::get_if<OptionsError>(&*read)) {
        platform::write_after_stdio(platform::STDERR_FD, "error: " + error->text + "\n");
        return LayerOutcome{platform::FAILURE_STATUS, false};
    }
    // A faulty table is a programming error: nothing is listed or run.
    if (const std::optional<std::string> fault = check(tests)) {
        platform::write_after_stdio(platform::STDERR_FD, "error: " + *fault + "\n");
        return LayerOutcome{platform::FAILURE_STATUS, false};
    }
    const RunOptions& options = std::get<RunOptions>(*read);
    if (options.logfile && !worker::started_as_worker(env)) {
        // A failure to show the warning does not stop the run.
        platform::write_after_stdio(platform::STDOUT_FD, "warning: `--logfile` is deprecated");
    }
    if (options.list) {
        return LayerOutcome{list(tests, options), false};
    }
    if (!entry.runs_tests) {
        return LayerOutcome{0, false};
    }
    const FatalOr<int> status = run(tests, options, env, entry);
    RUNNER_RETURN_IF_ERROR(status);
    return LayerOutcome{*status, true};
}

}  // namespace

LayerOutcome checked_outcome(std::span<const TestDescriptor* const> tests, TableCheck check,
                             const LayerEntry& entry) {
    const platform::ProcessEnvironment process;
    const OverlaidEnvironment env(process, entry.overlay);
    const FatalOr<LayerOutcome> outcome = main_outcome(tests, check, env, entry);
    // The end is a normal one, also with failed tests: the scratch directory of the code that
    // ran for no test goes now, also when the process then ends through quick_exit.
    remove_run_scratch_dir();
    if (!outcome) {
        // Reported like a panic of the main thread, at the place where the setting was read.
        platform::fatal_panic(outcome.error().message, outcome.error().location);
    }
    return *outcome;
}

void checked_test_main(std::span<const TestDescriptor* const> tests, TableCheck check,
                       const LayerEntry& entry) {
    const LayerOutcome outcome = checked_outcome(tests, check, entry);
    if (outcome.status != 0) {
        platform::exit_process(outcome.status);
    }
}

}  // namespace runner
