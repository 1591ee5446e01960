/*
 * Assembles the lines as strings and writes nothing itself, so a formatter can send each one as a
 * whole event or as a piece of a larger one. The functions keep no state between calls; what
 * varies between runs, such as the name width or the shuffle seed, comes in as an argument.
 */
#include "runner/format/console/console_lines.hpp"

namespace runner::console {
namespace {

// Adds a plain "s" for every count but one: "0 tests", "1 test", "2 tests".
std::string counted(std::size_t count, std::string_view noun) {
    std::string text = std::to_string(count);
    text += ' ';
    text += noun;
    if (count != 1) {
        text += 's';
    }
    return text;
}

}  // namespace

std::string run_started_text(std::size_t count, std::optional<std::uint64_t> shuffle_seed) {
    std::string text = "\nrunning ";
    text += counted(count, "test");
    if (shuffle_seed) {
        text += " (shuffle seed: ";
        text += std::to_string(*shuffle_seed);
        text += ')';
    }
    text += '\n';
    return text;
}

std::string name_part_text(const TestRef& test, std::size_t name_width) {
    const TestDescriptor& descriptor = *test.entry;
    std::string text = "test ";
    text += descriptor.name;
    // Only benchmark names are widened, so their results line up.
    if (descriptor.is_benchmark() && descriptor.name.size() < name_width) {
        text.append(name_width - descriptor.name.size(), ' ');
    }
    // An ignored test does not run, so no panic is announced for it.
    if (!descriptor.should_panic.is_no() && !test.ignore) {
        text += " - should panic";
    }
    // The line is left open here; the result is written after it by the caller.
    text += " ... ";
    return text;
}

std::string slow_test_text(const TestDescriptor& descriptor) {
    std::string text = "test ";
    text += descriptor.name;
    text += " has been running for over 60 seconds\n";
    return text;
}

std::string listed_test_text(const TestDescriptor& descriptor, std::string_view kind) {
    std::string text(descriptor.name);
    text += ": ";
    text += kind;
    text += '\n';
    return text;
}

std::string listing_summary_text(const ListingState& state) {
    std::string text;
    // An empty listing starts straight with "0 tests, 0 benchmarks", as there is nothing above to
    // set it apart from.
    if (state.tests != 0 || state.benchmarks != 0) {
        text += '\n';
    }
    text += counted(state.tests, "test");
    text += ", ";
    text += counted(state.benchmarks, "benchmark");
    text += '\n';
    return text;
}

}  // namespace runner::console
