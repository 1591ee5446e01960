/*
 * Turns the run options and the available writers into the formatters that receive the events. The
 * two make_*_report functions build a FanOut and add the chosen format to it, along with the log
 * and document outputs whose pointers are set. The order of the add calls matters, because FanOut
 * passes events on in that order and stops at the first error.
 */
#include "runner/format/formatter_factory.hpp"

#include "runner/format/console/pretty_formatter.hpp"
#include "runner/format/console/terse_formatter.hpp"
#include "runner/format/fan_out.hpp"
#include "runner/format/gtest_console/gtest_console_formatter.hpp"
#include "runner/format/gtest_report/gtest_json_formatter.hpp"
#include "runner/format/gtest_report/gtest_xml_formatter.hpp"
#include "runner/format/json/json_formatter.hpp"
#include "runner/format/junit/junit_file_formatter.hpp"
#include "runner/format/junit/junit_formatter.hpp"
#include "runner/format/log/log_formatter.hpp"

namespace runner {

std::unique_ptr<ReportFormatter> make_run_formatter(const RunOptions& options,
                                                    const ReportOutput& out, bool multithreaded,
                                                    std::size_t name_width) {
    const console::ConsoleOutput console(out.plain, out.terminal, out.use_color);
    switch (options.format) {
        case OutputFormat::terse:
            return std::make_unique<console::TerseFormatter>(console, multithreaded, name_width);
        case OutputFormat::json:
            return std::make_unique<json::JsonFormatter>(out.plain);
        case OutputFormat::junit:
            return std::make_unique<junit::JunitFormatter>(out.plain);
        // Pretty leaves the switch for the return below it, which also gives the function a result
        // for a value outside the enumerators.
        case OutputFormat::pretty:
            break;
    }
    return std::make_unique<console::PrettyFormatter>(console, multithreaded, name_width,
                                                      options.time_options);
}

std::unique_ptr<ReportFormatter> make_listing_formatter(const RunOptions& options,
                                                        const ReportOutput& out) {
    // Colour is switched off here whatever out.use_color says.
    const console::ConsoleOutput console(out.plain, out.terminal, false);
    switch (options.format) {
        case OutputFormat::terse:
            // A listing runs no tests, so one thread and a name width of 0 are placeholders;
            // TerseFormatter's on_test_listed reads neither.
            return std::make_unique<console::TerseFormatter>(console, false, 0);
        case OutputFormat::json:
            return std::make_unique<json::JsonFormatter>(out.plain);
        case OutputFormat::junit:
        case OutputFormat::pretty:
            break;
    }
    return std::make_unique<console::PrettyFormatter>(console, false, 0, std::nullopt);
}

std::unique_ptr<ReportFormatter> make_run_report(
    const RunOptions& options, const ReportOutput& out, bool multithreaded, std::size_t name_width,
    Writer* log_file, const JunitFileOutput* junit_file, const LayerDocumentOutput* layer_documents,
    const OptionsOverlay::GTestConsole* gtest_console) {
    auto report = std::make_unique<FanOut>();
    // The log comes before the console so that a failing console write cannot keep an event from
    // it. A listing adds them the other way round.
    if (log_file != nullptr) {
        report->add(std::make_unique<LogFormatter>(*log_file));
    }
    // GoogleTest's console takes the place of the chosen format, so options.format has no effect
    // in that case. The formatter takes the settings by value, so the pointer only has to be valid
    // during this call.
    if (gtest_console != nullptr) {
        report->add(std::make_unique<gtest_console::GTestConsoleFormatter>(
            out.plain, out.use_color, multithreaded, *gtest_console));
    } else {
        report->add(make_run_formatter(options, out, multithreaded, name_width));
    }
    // The presence of layer_documents alone rules out the JUnit file: if both of its file pointers
    // are null, no document is written even when junit_file is set.
    if (layer_documents != nullptr) {
        if (layer_documents->xml_file != nullptr) {
            report->add(std::make_unique<gtest_report::GTestXmlFormatter>(
                *layer_documents->xml_file, layer_documents->parameters,
                gtest_report::ReportClock{}, layer_documents->xml_progress));
        }
        if (layer_documents->json_file != nullptr) {
            report->add(std::make_unique<gtest_report::GTestJsonFormatter>(
                *layer_documents->json_file, layer_documents->parameters));
        }
    } else if (junit_file != nullptr) {
        report->add(
            std::make_unique<junit::JunitFileFormatter>(junit_file->file, junit_file->progress));
    }
    return report;
}

std::unique_ptr<ReportFormatter> make_listing_report(const RunOptions& options,
                                                     const ReportOutput& out, Writer* log_file) {
    auto report = std::make_unique<FanOut>();
    report->add(make_listing_formatter(options, out));
    if (log_file != nullptr) {
        report->add(std::make_unique<LogFormatter>(*log_file));
    }
    return report;
}

}  // namespace runner
