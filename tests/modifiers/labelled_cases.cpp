// Passing tests whose modifiers runner_discover_tests turns into CTest properties.
#include "runner/test.hpp"

namespace labelled {

TC(plain) {}
TC(db_only, labels("db")) {}
TC(slow_db, labels("slow", "db")) {}
TC(limited, timeout(7)) {}
TC(alone, exclusive(), labels("slow")) {}
TC_CASES(rows, (int value), (one, 1), (two, 2), labels("db")) {
    CHECK(value > 0);
}
BM(measured, labels("perf")) {
    bencher.iter([] { return 1 + 1; });
}

}  // namespace labelled
