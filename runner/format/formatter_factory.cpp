#include "runner/format/formatter_factory.hpp"

#include "runner/format/console/pretty_formatter.hpp"
#include "runner/format/console/terse_formatter.hpp"
#include "runner/format/json/json_formatter.hpp"
#include "runner/format/junit/junit_formatter.hpp"

namespace runner {

std::unique_ptr<ReportFormatter> make_run_formatter(const RunOptions& options,
                                                    const ReportOutput& out, bool multithreaded,
                                                    std::size_t name_width) {
    const ConsoleOutput console(out.plain, out.terminal, out.use_color);
    switch (options.format) {
        case OutputFormat::terse:
            return std::make_unique<TerseFormatter>(console, multithreaded, name_width);
        case OutputFormat::json:
            return std::make_unique<JsonFormatter>(out.plain);
        case OutputFormat::junit:
            return std::make_unique<JunitFormatter>(out.plain);
        case OutputFormat::pretty:
            break;
    }
    return std::make_unique<PrettyFormatter>(console, multithreaded, name_width,
                                             options.time_options);
}

std::unique_ptr<ReportFormatter> make_listing_formatter(const RunOptions& options,
                                                        const ReportOutput& out) {
    const ConsoleOutput console(out.plain, out.terminal, false);
    switch (options.format) {
        case OutputFormat::terse:
            return std::make_unique<TerseFormatter>(console, false, 0);
        case OutputFormat::json:
            return std::make_unique<JsonFormatter>(out.plain);
        case OutputFormat::junit:
        case OutputFormat::pretty:
            break;
    }
    return std::make_unique<PrettyFormatter>(console, false, 0, std::nullopt);
}

}  // namespace runner
