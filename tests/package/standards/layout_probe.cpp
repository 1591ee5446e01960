// Prints, as compiler definitions, the layout of the descriptor and the test result at the
// library's own standard, for a file of another standard to check its own against.
#include <cstddef>
#include <cstdio>

#include "runner/test_descriptor.hpp"

#define RUNNER_PRINT_OFFSET_(name, member) \
    std::printf(" -DLIBRARY_OFFSET_%s=%zu", name, offsetof(::runner::TestDescriptor, member))

int main() {
    std::printf("-DLIBRARY_DESCRIPTOR_SIZE=%zu", sizeof(::runner::TestDescriptor));
    RUNNER_PRINT_OFFSET_("NAME", name);
    RUNNER_PRINT_OFFSET_("IGNORE", ignore);
    RUNNER_PRINT_OFFSET_("IGNORE_MESSAGE", ignore_message);
    RUNNER_PRINT_OFFSET_("SOURCE_PATH", source_path);
    RUNNER_PRINT_OFFSET_("START_LINE", start_line);
    RUNNER_PRINT_OFFSET_("END_COL", end_col);
    RUNNER_PRINT_OFFSET_("SHOULD_PANIC", should_panic);
    RUNNER_PRINT_OFFSET_("TEST_KIND", test_kind);
    RUNNER_PRINT_OFFSET_("TEST_FN", test_fn);
    RUNNER_PRINT_OFFSET_("BENCH_FN", bench_fn);
    RUNNER_PRINT_OFFSET_("LABELS", labels);
    RUNNER_PRINT_OFFSET_("TIMEOUT_SECONDS", timeout_seconds);
    RUNNER_PRINT_OFFSET_("EXCLUSIVE", exclusive);
    RUNNER_PRINT_OFFSET_("CONTEXT_FN", context_fn);
    RUNNER_PRINT_OFFSET_("CONTEXT", context);
    RUNNER_PRINT_OFFSET_("JUNIT_CLASS_LENGTH", junit_class_length);
    std::printf(" -DLIBRARY_RESULT_SIZE=%zu\n", sizeof(::runner::TestResult));
}
