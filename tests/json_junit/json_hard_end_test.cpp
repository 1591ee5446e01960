/*
 * Holds write_hard_end_event, which writes through a file descriptor, to the same bytes as the
 * ordinary JsonFormatter. hard_end_event runs the first on a file in memory and reads the file
 * back, while formatter_line and formatter_started_line give the formatter's lines for the same
 * name and output. A failed line is expected, with a started line before it when the start was
 * still to be announced.
 */
#include "runner/format/json/json_hard_end.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "descriptors.hpp"
#include "platform/unique_fd.hpp"
#include "recording_writer.hpp"
#include "runner/format/json/json_formatter.hpp"

namespace {

namespace outcome = runner::outcome;
using namespace std::string_view_literals;

// What write_hard_end_event wrote, through a file in memory.
std::string hard_end_event(std::string_view name, const platform::CaptureBuffer* capture,
                           bool awaits_announcement = false) {
    const platform::UniqueFd file(::memfd_create("hard_end_event", 0));
    {
        // The inner scope ends the sink before the file is measured, so that even a write left to
        // its destructor would be counted.
        platform::FdSink out(file.get(), 0);
        runner::json::write_hard_end_event(
            out, platform::HardEndTest{
                     .name = name, .capture = capture, .awaits_announcement = awaits_announcement});
    }
    // The offset of the end is the size of the file. pread then reads from offset 0, although
    // lseek has left the file position at the end.
    std::string written(static_cast<std::size_t>(::lseek(file.get(), 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(file.get(), written.data(), written.size(), 0),
              static_cast<ssize_t>(written.size()));
    return written;
}

// The line that the json format writes for the same test failing with the same output.
std::string formatter_line(std::string_view name, const std::string& output) {
    json_junit_test::RecordingWriter out;
    runner::json::JsonFormatter formatter(out);
    const runner::TestDescriptor descriptor = json_junit_test::make_test(name);
    EXPECT_TRUE(formatter.on_test_finished(
        report_fixtures::finished(descriptor, outcome::Failed{}, output), runner::ReportState{}));
    return out.pieces().at(0);
}

TEST(JsonHardEnd, TheEventIsTheFailedLineOfTheFormatForTheOutputSoFar) {
    // The text with a NUL comes from an sv literal, whose length includes the NUL and what
    // follows. \xed\xa0\x80 encodes a surrogate, which UTF-8 does not allow. The long text has its
    // only escape at the very end, after 5000 plain bytes.
    const std::string cases[] = {
        "",
        "line one\nline two\n",
        "quote \" backslash \\ tab \t return \r",
        std::string("\x01\x1b[31mred\x7f\0nul"sv),
        "not UTF-8: \xff \xc3( \xed\xa0\x80",
        "\xc3\xbc"
        "n"
        "\xc3\xaf"
        "code \xe2\x82\xac",
        std::string(5000, 'x') + "\"",
    };
    for (const std::string& output : cases) {
        for (const std::string_view name : {"plain", "bad\xff \"name\""}) {
            // New for each name, since append would add the output to what the last round left.
            platform::CaptureBuffer capture;
            capture.append(output);
            EXPECT_EQ(hard_end_event(name, &capture), formatter_line(name, output)) << output;
        }
    }
}

// The line that the json format writes when the test starts.
std::string formatter_started_line(std::string_view name) {
    json_junit_test::RecordingWriter out;
    runner::json::JsonFormatter formatter(out);
    const runner::TestDescriptor descriptor = json_junit_test::make_test(name);
    EXPECT_TRUE(formatter.on_test_started(runner::TestRef::as_declared(descriptor)));
    return out.pieces().at(0);
}

TEST(JsonHardEnd, ATestWhoseStartWasNotReportedYetGetsItsStartedLineFirst) {
    for (const std::string_view name : {"plain", "bad\xff \"name\""}) {
        platform::CaptureBuffer capture;
        capture.append("so far\n");
        EXPECT_EQ(hard_end_event(name, &capture, true),
                  formatter_started_line(name) + formatter_line(name, "so far\n"));
    }
}

TEST(JsonHardEnd, ARunWithoutCaptureHasNoOutputMember) {
    // The line is the same as for a capture that is still empty, because a failed test without
    // output has no "stdout" member either.
    EXPECT_EQ(hard_end_event("t", nullptr),
              "{ \"type\": \"test\", \"name\": \"t\", \"event\": \"failed\" }\n");
}

}  // namespace
