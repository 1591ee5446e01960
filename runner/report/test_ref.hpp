#pragma once

#include "runner/test_descriptor.hpp"

namespace runner {

// A table entry as one run sees it. The entry is constant program data that outlives the run,
// so it is referred to, never copied. Whether the run ignores the test is the run's own flag:
// the selection clears it when ignored tests run too, so reports read `ignore` here, not the
// entry's.
struct TestRef {
    const TestDescriptor* entry = nullptr;
    bool ignore = false;

    // The entry with its own ignore flag, as a listing or a run that changes nothing sees it.
    static TestRef as_declared(const TestDescriptor& entry) { return {&entry, entry.ignore}; }
    // A reference to a temporary would outlive it.
    static TestRef as_declared(TestDescriptor&&) = delete;
};

}  // namespace runner
