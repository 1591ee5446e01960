// A test that runs out of memory, in the test function or in the runner's handling of its end,
// still hands its record to the coordinator.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>

#include "failing_allocation.hpp"
#include "runner/run/execution.hpp"
#include "runner/run/launcher.hpp"
#include "runner/runtime/capture.hpp"
#include "runner/runtime/panic.hpp"
#include "runner/runtime/running_tests.hpp"

namespace runner {
namespace {

using test_support::set_allocations_fail;

// The line is written while memory is still to be had. The flag stays on as the function ends, so
// whatever handles the exception on this thread runs without operator new. The throw itself still
// works, since C++ does not take the storage of an exception object from operator new.
TestResult throws_int_without_memory() {
    std::cout << "written before memory ran out\n";
    set_allocations_fail(true);
    throw 42;
}

TestResult panics_without_memory() {
    std::cout << "written before memory ran out\n";
    set_allocations_fail(true);
    platform::panic("needs memory to report");
}

TestResult passes_without_memory() {
    std::cout << "written before memory ran out\n";
    set_allocations_fail(true);
    return {};
}

// The buffer is made before the test turns allocations off. They come back on after run_test
// returns, before the caller's checks, which may allocate.
FinishedTest run_without_memory(const TestDescriptor& test) {
    auto buffer = std::make_shared<platform::CaptureBuffer>();
    FinishedTest finished = run_test(SelectedTest{TestRef::as_declared(test), 3},
                                     ExecutionSettings{true, std::nullopt}, buffer);
    set_allocations_fail(false);
    return finished;
}

class OutOfMemory : public ::testing::Test {
  protected:
    void SetUp() override { platform::install_capturing_streams(); }
};

TEST_F(OutOfMemory, ATestWhoseEndCannotBeReportedStillFailsWithItsOutput) {
    TestDescriptor plain;
    plain.name = "plain";
    plain.test_fn = &throws_int_without_memory;
    // Settling a should-panic test builds a message, which needs memory too.
    TestDescriptor expecting = plain;
    // The expected text is not in the panic's message, so this test takes the mismatch path, which
    // with memory ends in FailedWithMessage. Without memory the loop below expects a plain Failed.
    expecting.name = "expecting";
    expecting.test_fn = &panics_without_memory;
    expecting.should_panic = ShouldPanic{ShouldPanic::Mode::yes_with_expected, "other text"};
    // The list holds copies of both descriptors that live as long as the loop. The entry must
    // point to the copy that ran, not to `plain` or `expecting`.
    for (const TestDescriptor& test : {plain, expecting}) {
        SCOPED_TRACE(test.name);
        const FinishedTest finished = run_without_memory(test);
        EXPECT_EQ(finished.sequence, 3u);
        EXPECT_EQ(finished.entry, &test);
        EXPECT_TRUE(std::holds_alternative<outcome::Failed>(finished.outcome));
        EXPECT_EQ(finished.captured_output, "written before memory ran out\n");
    }
}

TEST_F(OutOfMemory, TheRecordOfAThreadWithoutMemoryReachesTheCoordinator) {
    TestDescriptor entry;
    entry.name = "passes_without_memory";
    entry.test_fn = &passes_without_memory;
    const SelectedTest test{TestRef::as_declared(entry), 5};
    LaunchSettings settings;
    settings.running = std::make_shared<platform::RunningTests>(1);
    Launcher launcher(settings);
    launcher.launch(test);
    // The deadline turns a record that never arrives into a failed assertion instead of a hang.
    const auto received =
        launcher.next_finished_until(std::chrono::steady_clock::now() + std::chrono::seconds(30));
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->sequence, 5u);
    EXPECT_TRUE(std::holds_alternative<outcome::Ok>(received->outcome));
    EXPECT_EQ(received->captured_output, "written before memory ran out\n");
    // Once the record has been received, the test must also be gone from the set of running tests.
    EXPECT_TRUE(settings.running->snapshot().empty());
}

}  // namespace
}  // namespace runner
