// Tests whose captured output is hard to carry in a report: XML markup, line feeds at the ends,
// bytes that are not UTF-8, and names and messages that need escaping.
#include <array>
#include <iostream>

#include "runner/hard_end/startup.hpp"
#include "runner/runner.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/test_markers.hpp"

TC(fails_after_invalid_utf8) {
    std::cout << "bad \xff\xfe bytes, then \xc3\xa9\n";
    platform::panic("after \"bad\" bytes");
}

TC(ignored_with_markup, ignore("a <b> & \"c\"\nnext")) {}

TC(prints_cdata_opener_then_passes) {
    std::cout << "opens <![CDATA[\nand\n\n\ncloses\n";
}

TC(prints_markup_then_passes) {
    std::cout << "\n]]> ends, <?pi?> starts\n";
    std::cerr << "tab\tand \x1b[1m escape";
}

static constexpr std::array<const runner::TestDescriptor*, 4> TESTS = {
    &fails_after_invalid_utf8_descriptor,
    &ignored_with_markup_descriptor,
    &prints_cdata_opener_then_passes_descriptor,
    &prints_markup_then_passes_descriptor,
};

static void fixture_main() {
    runner::test_main_static(TESTS);
}

int main(int argc, char** argv) {
    return platform::start(argc, argv, &fixture_main);
}
