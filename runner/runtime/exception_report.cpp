/*
 * Turns the exception being handled into text, or into a report on the thread's standard error.
 * current_exception_text and report_current_exception rethrow it with a bare throw to sort it by
 * type, so both must be called from within a catch block: with no exception being handled, that
 * throw ends the process through std::terminate.
 */
#include "runner/runtime/exception_report.hpp"

#include <exception>
#include <typeinfo>

#include "platform/demangle.hpp"
#include "platform/exception_type.hpp"

#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/test_skip.hpp"

namespace platform {

std::string current_exception_type_name() {
    const std::type_info* type = current_exception_type();
    return type != nullptr ? demangle(type->name()) : "unknown";
}

std::string current_exception_text() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception of type `" + current_exception_type_name() + "`";
    }
}

void report_foreign_exception(std::string_view type_name, std::string_view text) {
    std::string report = thread_report_start(current_thread_name(), current_thread_id());
    report += "ended by an exception of type `";
    report += type_name;
    report += "`";
    // Without text the report stops after the type and has no colon: `throw 42` gives "ended by an
    // exception of type `int`" and a newline.
    if (!text.empty()) {
        report += ":\n";
        report += text;
    }
    report += '\n';
    write_thread_stderr(report);
}

void report_current_exception() {
    try {
        throw;
    } catch (const Panic&) {
    } catch (const TestSkip&) {
        // Nothing failed.
    } catch (const std::exception& error) {
        report_foreign_exception(current_exception_type_name(), error.what());
    } catch (...) {
        report_foreign_exception(current_exception_type_name(), {});
    }
}

}  // namespace platform
