/*
 * Writes the program's tests as text in two formats, XML and JSON. Both writers first group the
 * tests through listed_suites, which walks the whole program and keeps the listed tests under
 * their suite, and then append to one string from the outermost element inwards. The count at the
 * top is that of all tests, while each suite counts its listed ones: with 10 tests of which 3 are
 * listed, the top says 10 and the suites add up to 3.
 */
#include "runner/gtest/listing_documents.hpp"

#include <algorithm>
#include <vector>

#include "runner/text/gtest_escapes.hpp"

namespace runner::gtest {
namespace {

// The program's suites in order, each with its listed tests.
struct ListedSuite {
    // Identifies the suite by address, so two suites of equal name stay apart.
    const SuiteState* state;
    std::string name;
    std::vector<const TestEntry*> tests;
};

// Relies on the tests of a suite standing next to each other in `all`: a new entry begins whenever
// the suite differs from the last one, so a suite whose tests were split would appear twice. The
// tests keep the order of `all`, whatever the order of `listed`.
std::vector<ListedSuite> listed_suites(std::span<const TestEntry* const> all,
                                       std::span<const TestEntry* const> listed) {
    std::vector<ListedSuite> suites;
    for (const TestEntry* test : all) {
        // The entry is made before the test is looked up, so a suite without a listed test still
        // appears, with a count of 0.
        if (suites.empty() || suites.back().state != &test->suite()) {
            suites.push_back({&test->suite(), test->test_suite_name(), {}});
        }
        // Compares addresses, so `listed` has to point to the same entries as `all`, not to
        // copies.
        if (std::find(listed.begin(), listed.end(), test) != listed.end()) {
            suites.back().tests.push_back(test);
        }
    }
    return suites;
}

}  // namespace

std::string listing_xml(std::span<const TestEntry* const> all,
                        std::span<const TestEntry* const> listed) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"" +
                       std::to_string(all.size()) + "\" name=\"AllTests\">\n";
    for (const ListedSuite& suite : listed_suites(all, listed)) {
        text += "  <testsuite name=\"" + gtest_report::xml_attribute(suite.name) + "\" tests=\"" +
                std::to_string(suite.tests.size()) + "\">\n";
        for (const TestEntry* test : suite.tests) {
            text += "    <testcase name=\"" + gtest_report::xml_attribute(test->name()) + '"';
            // A null type or value parameter leaves its attribute out instead of writing an empty
            // one.
            if (const char* type = test->type_param()) {
                text += " type_param=\"" + gtest_report::xml_attribute(type) + '"';
            }
            if (const char* value = test->value_param()) {
                text += " value_param=\"" + gtest_report::xml_attribute(value) + '"';
            }
            text += " file=\"" + gtest_report::xml_attribute(test->file()) + "\" line=\"" +
                    std::to_string(test->line()) + "\" />\n";
        }
        text += "  </testsuite>\n";
    }
    return text + "</testsuites>\n";
}

std::string listing_json(std::span<const TestEntry* const> all,
                         std::span<const TestEntry* const> listed) {
    std::string text = "{\n  \"tests\": " + std::to_string(all.size()) +
                       ",\n  \"name\": \"AllTests\",\n  \"testsuites\": [\n";
    const std::vector<ListedSuite> suites = listed_suites(all, listed);
    // JSON allows no comma after the last element, so both loops run by index to know when they
    // have reached it.
    for (std::size_t s = 0; s < suites.size(); ++s) {
        const ListedSuite& suite = suites[s];
        text += "    {\n      \"name\": \"" + gtest_report::json_string(suite.name) +
                "\",\n      \"tests\": " + std::to_string(suite.tests.size()) +
                ",\n      \"testsuite\": [\n";
        for (std::size_t t = 0; t < suite.tests.size(); ++t) {
            const TestEntry* test = suite.tests[t];
            text += "        {\n          \"name\": \"" + gtest_report::json_string(test->name()) + "\",\n";
            if (const char* type = test->type_param()) {
                text += "          \"type_param\": \"" + gtest_report::json_string(type) + "\",\n";
            }
            if (const char* value = test->value_param()) {
                text += "          \"value_param\": \"" + gtest_report::json_string(value) + "\",\n";
            }
            text += "          \"file\": \"" + gtest_report::json_string(test->file()) +
                    "\",\n          \"line\": " + std::to_string(test->line()) + "\n        }";
            text += t + 1 < suite.tests.size() ? ",\n" : "\n";
        }
        // GoogleTest leaves an empty line in a suite without tests.
        text += suite.tests.empty() ? "\n      ]\n    }" : "      ]\n    }";
        text += s + 1 < suites.size() ? ",\n" : "\n";
    }
    return text + "  ]\n}\n";
}

}  // namespace runner::gtest
