/*
 * Keeps the call count and state of one expectation and explains them in words. Expectations point
 * to their prerequisites, so the questions about order walk that graph recursively, which requires
 * it to have no cycles. The describing functions only read the state and write to the given
 * stream.
 */
#include "runner/gmock/untyped_expectation.hpp"

namespace testing::internal {

// Recursive, so a thread that already holds the lock can take it again. As a local static it is
// created on first use, which also works during the initialisation of other globals.
std::recursive_mutex& mock_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// One call is the default until set_cardinality or imply_cardinality replaces it.
UntypedExpectation::UntypedExpectation(const char* file, int line, std::string source_text)
    : file_(file), line_(line), source_text_(std::move(source_text)), cardinality_(Exactly(1)) {}

void UntypedExpectation::set_cardinality(const Cardinality& cardinality) {
    cardinality_ = cardinality;
    // Marks the cardinality as explicit; imply_cardinality leaves this flag alone.
    cardinality_specified_ = true;
}

void UntypedExpectation::add_prerequisite(std::shared_ptr<UntypedExpectation> prerequisite) {
    prerequisites_.push_back(std::move(prerequisite));
}

// Looks past the immediate prerequisites. If C follows B, B follows A and B allows zero calls, B
// is satisfied from the start, yet C still waits for A. With no prerequisites the answer is true.
bool UntypedExpectation::all_prerequisites_satisfied() const {
    for (const auto& prerequisite : prerequisites_) {
        if (!prerequisite->is_satisfied() || !prerequisite->all_prerequisites_satisfied()) {
            return false;
        }
    }
    return true;
}

void UntypedExpectation::retire_all_prerequisites() {
    for (const auto& prerequisite : prerequisites_) {
        // An expectation that is already retired ends the walk along that path, so one reached by
        // two paths is handled once.
        if (!prerequisite->is_retired()) {
            prerequisite->retire();
            prerequisite->retire_all_prerequisites();
        }
    }
}

std::string UntypedExpectation::place_text() const {
    return std::string(file_) + ":" + std::to_string(line_) + ": ";
}

void UntypedExpectation::describe_call_count(std::ostream& out) const {
    out << "         Expected: to be ";
    cardinality_.DescribeTo(&out);
    out << "\n           Actual: ";
    Cardinality::DescribeActualCallCountTo(call_count_, &out);
    // The order of the tests matters, strongest state first. For Exactly(1), no calls read
    // "unsatisfied", one "saturated" and two "over-saturated".
    out << " - "
        << (is_over_saturated() ? "over-saturated"
            : is_saturated()    ? "saturated"
            : is_satisfied()    ? "satisfied"
                                : "unsatisfied")
        << " and " << (retired_ ? "retired" : "active") << "\n";
}

// Being retired is reported alone, ahead of any prerequisites. Nothing is written when the state
// doesn't stand in the way of a call.
void UntypedExpectation::explain_state_mismatch(std::ostream& out) const {
    if (retired_) {
        out << "         Expected: the expectation is active\n"
            << "           Actual: it is retired\n";
        return;
    }
    if (all_prerequisites_satisfied()) {
        return;
    }
    out << "         Expected: all pre-requisites are satisfied\n"
        << "           Actual: the following immediate pre-requisites are not satisfied:\n";
    int index = 0;
    for (const auto& prerequisite : prerequisites_) {
        if (!prerequisite->is_satisfied() || !prerequisite->all_prerequisites_satisfied()) {
            // The index numbers the listed lines, not the positions in prerequisites_: if only the
            // second one is unsatisfied, it is shown as #0.
            out << prerequisite->place_text() << "pre-requisite #" << index++ << "\n";
        }
    }
    out << "                   (end of pre-requisites)\n";
}

}  // namespace testing::internal
