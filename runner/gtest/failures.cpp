#include "runner/gtest/failures.hpp"

#include <vector>

#include "platform/capture.hpp"
#include "platform/panic.hpp"
#include "runner/gtest/registry.hpp"

namespace runner::gtest {
namespace {

struct TraceLine {
    const char* file;
    int line;
    std::string message;
};

thread_local std::vector<TraceLine> traces;

std::string place_text(SourcePlace place) {
    std::string text = place.file;
    text += ":" + std::to_string(place.line);
    if (place.column > 0) {
        text += ":" + std::to_string(place.column);
    }
    return text;
}

}  // namespace

void report_failure(SourcePlace place, std::string_view message, bool fatal) {
    std::string report = platform::thread_report_start(platform::current_thread_name(),
                                                       platform::current_thread_id());
    report += "failed a check at ";
    report += place_text(place);
    report += ":\n";
    report += message;
    if (!traces.empty()) {
        report += "\nGoogle Test trace:";
        for (auto trace = traces.rbegin(); trace != traces.rend(); ++trace) {
            report += "\n";
            report += trace->file;
            report += ":" + std::to_string(trace->line) + ": " + trace->message;
        }
    }
    report += "\n";
    platform::write_thread_stderr(report);
    if (TestRecord* record = current_record()) {
        record->failed = true;
        if (fatal) {
            record->fatal = true;
        }
    }
}

bool has_failure() {
    const TestRecord* record = current_record();
    return record != nullptr && record->failed;
}

bool has_fatal_failure() {
    const TestRecord* record = current_record();
    return record != nullptr && record->fatal;
}

ScopedTrace::ScopedTrace(const char* file, int line, std::string message) {
    traces.push_back({file, line, std::move(message)});
}

ScopedTrace::~ScopedTrace() {
    traces.pop_back();
}

}  // namespace runner::gtest
