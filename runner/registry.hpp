#pragma once

#include <vector>

#include "runner/test_descriptor.hpp"

namespace runner {

// One link of the process-wide list of declared tests. The markers define one per test as a
// static object: its constructor, run during static initialisation, puts the descriptor at the
// head of the list. The head is constant-initialised, so files may register in any order, and
// nothing is allocated.
class TestRegistration {
  public:
    // Inline, like the head, so that a file with markers needs no library to link.
    explicit TestRegistration(const TestDescriptor& descriptor) noexcept
        : descriptor_(descriptor), next_(head_) {
        head_ = this;
    }
    TestRegistration(const TestRegistration&) = delete;
    TestRegistration& operator=(const TestRegistration&) = delete;

  private:
    friend std::vector<const TestDescriptor*> registered_tests();

    static inline constinit const TestRegistration* head_ = nullptr;

    const TestDescriptor& descriptor_;
    const TestRegistration* next_;
};

// Orders tests by name, and tests of the same name by source position.
void sort_by_name(std::vector<const TestDescriptor*>& tests);

// Every registered test in the order the runner keeps: by name, and tests of the same name by
// source position, so that the order does not depend on the order of linking.
std::vector<const TestDescriptor*> registered_tests();

}  // namespace runner
