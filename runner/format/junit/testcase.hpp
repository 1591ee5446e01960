#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "runner/format/junit/junit_names.hpp"
#include "runner/format/writer.hpp"
#include "runner/report/finished_test.hpp"
#include "runner/report/io_error.hpp"

namespace runner::junit {

inline constexpr std::string_view DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Writes the pieces one write each, stopping at the first error.
IoResult write_pieces(Writer& out, std::initializer_list<std::string_view> pieces);

// The document a testcase is written for. The junit format's own, on standard output, shows the
// reported times (zero when the run is not timed), a bare failure element and no case for an
// ignored test. The file that Bazel reads (XML_OUTPUT_FILE) shows the time each test was
// measured to take, a failure's message (its first line as the attribute, the whole message as
// the element's text), and every ignored test as a case with a skipped element.
enum class CaseStyle { console, file };

// One testcase element in pieces, one write each; nothing for an ignored test of the console
// style.
IoResult write_testcase(Writer& out, const FinishedTest& test, bool show_output, CaseStyle style);

// "<testcase classname=\"{class}\" name=\"{name}\" time=\"{time}\"", left open.
std::string testcase_start(const CaseNames& names, std::string_view time);

// "<properties>" with a "<property name=.. value=../>" each, or nothing without properties.
std::string properties_piece(const platform::TestProperties& properties);

// The first line of a message, for a failure's message attribute.
std::string_view first_line(std::string_view message) noexcept;

}  // namespace runner::junit
