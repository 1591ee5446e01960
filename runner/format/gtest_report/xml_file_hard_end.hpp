#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/hard_end/hard_end.hpp"
#include "runner/options_overlay.hpp"
#include "runner/test_descriptor.hpp"

namespace runner::gtest_report {

// One suite of GoogleTest's XML document as the finished tests left it.
struct XmlSuiteSnapshot {
    std::string name;
    // Its testcase elements, rendered.
    std::string cases = {};
    std::size_t tests = 0;
    std::size_t failures = 0;
    std::size_t disabled = 0;
    std::size_t skipped = 0;
    std::string time;
    std::string timestamp;
    // Where its first test stands in the run, which orders the suites.
    std::size_t first_sequence = 0;
};

// What a hard end needs to write the XML document whole: written by the coordinator while it
// holds the report gate, read by a hard end once it has closed it.
struct XmlFileProgress {
    bool begun = false;
    std::vector<XmlSuiteSnapshot> suites;
    std::size_t tests = 0;
    std::size_t failures = 0;
    std::size_t disabled = 0;
    std::string run_timestamp;
    std::int64_t run_started_ns = 0;
    // The rendered start of each test that has started, for the tests still running.
    std::unordered_map<const TestDescriptor*, std::string> started_at;
    LayerTestParameters (*parameters)(const TestDescriptor&) = nullptr;
};

// Writes GoogleTest's XML document after a hard end in place of whatever the file held: every
// suite with a finished or a running test, each test still running (and not in the document
// yet) as a testcase with `<error message="{cause}"/>`, counted in its suite's and the
// document's errors and tests. System calls only, for signal and exit handlers.
class XmlFileHardEnd final : public platform::HardEndReport {
  public:
    XmlFileHardEnd(int fd, const XmlFileProgress& progress) : fd_(fd), progress_(progress) {}

    void report_test(const platform::HardEndTest&) noexcept override {}
    void finish(const platform::RunningTests& running,
                platform::HardEndCause cause) noexcept override;

  private:
    int fd_;
    const XmlFileProgress& progress_;
};

}  // namespace runner::gtest_report
