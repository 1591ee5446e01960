#include "runner/format/console/report_sections.hpp"

#include <algorithm>
#include <string>

#include "platform/utf8.hpp"
#include "runner/format/writer.hpp"
#include "runner/text/text_forms.hpp"

namespace runner::console {

IoResult write_section(ConsoleOutput& out, std::string_view header,
                       const std::vector<ReportedTest>& tests) {
    if (auto written = out.write_plain(header); !written) {
        return written;
    }
    std::vector<std::string_view> names;
    names.reserve(tests.size());
    std::string blocks;
    for (const ReportedTest& test : tests) {
        names.push_back(test.descriptor.name);
        if (test.captured_output.empty()) {
            continue;
        }
        blocks += "---- ";
        blocks += test.descriptor.name;
        blocks += " stdout ----\n";
        // Shown lossily; the stored bytes stay as the test wrote them.
        blocks += platform::decode_utf8_lossy(test.captured_output);
        blocks += '\n';
    }
    if (!blocks.empty()) {
        if (auto written = out.write_plain("\n"); !written) {
            return written;
        }
        if (auto written = out.write_plain(blocks); !written) {
            return written;
        }
    }
    if (auto written = out.write_plain(header); !written) {
        return written;
    }
    std::sort(names.begin(), names.end());
    for (const std::string_view name : names) {
        std::string line = "    ";
        line += name;
        line += '\n';
        if (auto written = out.write_plain(line); !written) {
            return written;
        }
    }
    return {};
}

IoResult write_run_summary(ConsoleOutput& out, const ReportState& state) {
    if (auto written = out.write_plain("\ntest result: "); !written) {
        return written;
    }
    const bool ok = state.failed == 0;
    if (auto written = out.write_colored(ok ? "ok" : "FAILED", ok ? COLOR_GREEN : COLOR_RED);
        !written) {
        return written;
    }
    std::string counts = ". ";
    counts += std::to_string(state.passed) + " passed; ";
    counts += std::to_string(state.failed) + " failed; ";
    counts += std::to_string(state.ignored) + " ignored; ";
    counts += std::to_string(state.measured) + " measured; ";
    counts += std::to_string(state.filtered_out) + " filtered out";
    if (auto written = out.write_plain(counts); !written) {
        return written;
    }
    if (state.exec_time) {
        if (auto written =
                out.write_plain("; finished in " + seconds_with_decimals(*state.exec_time, 2));
            !written) {
            return written;
        }
    }
    return out.write_plain("\n\n");
}

}  // namespace runner::console
