// A table whose rows share a label: two tests of one name.
#include "runner/test.hpp"

namespace group {
TC_CASES(repeats, (int value), (same, 1), (other, 2), (same, 3)) {
    CHECK(value > 0);
}
}  // namespace group
