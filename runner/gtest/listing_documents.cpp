#include "runner/gtest/listing_documents.hpp"

#include <algorithm>
#include <vector>

namespace runner::gtest {
namespace {

// The program's suites in order, each with its listed tests.
struct ListedSuite {
    const SuiteState* state;
    std::string name;
    std::vector<const TestEntry*> tests;
};

std::vector<ListedSuite> listed_suites(std::span<const TestEntry* const> all,
                                       std::span<const TestEntry* const> listed) {
    std::vector<ListedSuite> suites;
    for (const TestEntry* test : all) {
        if (suites.empty() || suites.back().state != &test->suite()) {
            suites.push_back({&test->suite(), test->test_suite_name(), {}});
        }
        if (std::find(listed.begin(), listed.end(), test) != listed.end()) {
            suites.back().tests.push_back(test);
        }
    }
    return suites;
}

}  // namespace

std::string xml_attribute_text(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '&':
                escaped += "&amp;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\n':
                escaped += "&#x0A;";
                break;
            case '\r':
                escaped += "&#x0D;";
                break;
            case '\t':
                escaped += "&#x09;";
                break;
            default:
                // XML has no other control characters.
                if (static_cast<unsigned char>(c) >= 0x20) {
                    escaped += c;
                }
        }
    }
    return escaped;
}

std::string json_string_text(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '"':
                escaped += "\\\"";
                break;
            case '\\':
                escaped += "\\\\";
                break;
            case '/':
                escaped += "\\/";
                break;
            case '\b':
                escaped += "\\b";
                break;
            case '\f':
                escaped += "\\f";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            case '\t':
                escaped += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    escaped += "\\u00";
                    escaped += HEX[(c >> 4) & 0xf];
                    escaped += HEX[c & 0xf];
                } else {
                    escaped += c;
                }
        }
    }
    return escaped;
}

std::string listing_xml(std::span<const TestEntry* const> all,
                        std::span<const TestEntry* const> listed) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"" +
                       std::to_string(all.size()) + "\" name=\"AllTests\">\n";
    for (const ListedSuite& suite : listed_suites(all, listed)) {
        text += "  <testsuite name=\"" + xml_attribute_text(suite.name) + "\" tests=\"" +
                std::to_string(suite.tests.size()) + "\">\n";
        for (const TestEntry* test : suite.tests) {
            text += "    <testcase name=\"" + xml_attribute_text(test->name()) + '"';
            if (const char* type = test->type_param()) {
                text += " type_param=\"" + xml_attribute_text(type) + '"';
            }
            if (const char* value = test->value_param()) {
                text += " value_param=\"" + xml_attribute_text(value) + '"';
            }
            text += " file=\"" + xml_attribute_text(test->file()) + "\" line=\"" +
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
    for (std::size_t s = 0; s < suites.size(); ++s) {
        const ListedSuite& suite = suites[s];
        text += "    {\n      \"name\": \"" + json_string_text(suite.name) +
                "\",\n      \"tests\": " + std::to_string(suite.tests.size()) +
                ",\n      \"testsuite\": [\n";
        for (std::size_t t = 0; t < suite.tests.size(); ++t) {
            const TestEntry* test = suite.tests[t];
            text += "        {\n          \"name\": \"" + json_string_text(test->name()) + "\",\n";
            if (const char* type = test->type_param()) {
                text += "          \"type_param\": \"" + json_string_text(type) + "\",\n";
            }
            if (const char* value = test->value_param()) {
                text += "          \"value_param\": \"" + json_string_text(value) + "\",\n";
            }
            text += "          \"file\": \"" + json_string_text(test->file()) +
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
