/*
 * Walks the list that the static constructors linked together and hands out pointers to its
 * descriptors, sorted; the list itself stays as it is.
 */
#include "runner/registry.hpp"

#include <algorithm>
#include <tuple>

namespace runner {

std::vector<const TestDescriptor*> registered_tests() {
    std::vector<const TestDescriptor*> tests;
    for (const TestRegistration* link = TestRegistration::head_; link != nullptr;
         link = link->next_) {
        tests.push_back(&link->descriptor_);
    }
    sort_by_name(tests);
    return tests;
}

void sort_by_name(std::vector<const TestDescriptor*>& tests) {
    // Tests equal in all four fields come out in no fixed order, since std::sort is not stable.
    std::sort(tests.begin(), tests.end(), [](const TestDescriptor* a, const TestDescriptor* b) {
        return std::tie(a->name, a->source_path, a->start_line, a->start_col) <
               std::tie(b->name, b->source_path, b->start_line, b->start_col);
    });
}

}  // namespace runner
