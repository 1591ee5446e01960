/*
 * Keeps process-wide tables of mock objects, keyed by address. One maps a mock to its registered
 * method mockers and the place of first use, the other to its kind, and neither depends on the
 * other. An entry in the first goes away when its last mocker is unregistered, so what remains at
 * exit is reported as leaked. The kind functions and Mock's calls take the recursive mock_mutex
 * themselves, while register_use and unregister_mocker rely on the caller holding it.
 */
#include "runner/gmock/mock_registry.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "platform/fd_sink.hpp"
#include "platform/standard_streams.hpp"
#include "runner/gmock/flags.hpp"
#include "runner/gmock/untyped_expectation.hpp"
#include "runner/gtest/test.hpp"

namespace testing::internal {
namespace {

struct MockUse {
    std::set<UntypedFunctionMocker*> mockers;
    // Null until the first register_use, as in an entry that AllowLeak made.
    const char* file = nullptr;
    int line = 0;
    std::string test_name;
    bool may_leak = false;
};

// Kept past the end of main: its destructor reports the mocks still alive.
class Registry {
  public:
    ~Registry() {
        if (!FLAGS_gmock_catch_leaked_mocks) {
            return;
        }
        std::string report;
        int leaked = 0;
        for (const auto& [mock, use] : uses) {
            // Skipped before `file` is read, because an entry that only AllowLeak touched has a
            // null one.
            if (use.may_leak) {
                continue;
            }
            ++leaked;
            report += std::string(use.file) + ":" + std::to_string(use.line) +
                      ": ERROR: this mock object";
            if (!use.test_name.empty()) {
                report += " (used in test " + use.test_name + ")";
            }
            char address[32];
            std::snprintf(address, sizeof address, "%p", mock);
            report +=
                " should be deleted but never is. Its address is @" + std::string(address) + ".\n";
        }
        if (leaked == 0) {
            return;
        }
        report += "ERROR: " + std::to_string(leaked) + " leaked mock " +
                  (leaked == 1 ? "object" : "objects") +
                  " found at program exit. Expectations on a mock object are verified when the "
                  "object is destructed. Leaking a mock means that its expectations aren't "
                  "verified, which is usually a test bug. If you really intend to leak a mock, "
                  "you can suppress this error using testing::Mock::AllowLeak(mock_object), or "
                  "you may use a fake or stub instead of a mock.\n";
        // Past the test's capture, which an exit() inside a test leaves in place.
        std::fflush(stdout);
        {
            // The block ends the sink's life before _Exit, which runs no destructors.
            platform::FdSink out(platform::STDOUT_FD);
            out.put(report);
        }
        // Turns a run that would have succeeded into exit code 1. std::exit cannot be used here,
        // since this destructor already runs during exit; the flush above matters because _Exit
        // need not write out stdio's buffers.
        std::_Exit(1);
    }

    std::map<const void*, MockUse> uses;
    std::map<const void*, MockKind> kinds;
};

// Built on first use, so it also serves mocks set up during another file's static initialisation.
Registry& registry() {
    static Registry instance;
    return instance;
}

// Gives "Suite.Name", or an empty string outside a test, which makes the leak report drop that
// part.
std::string current_test_name() {
    const TestInfo* test = UnitTest::GetInstance()->current_test_info();
    return test == nullptr ? std::string()
                           : std::string(test->test_suite_name()) + "." + test->name();
}

}  // namespace

// Only the first registration sets the place and test; later ones just add their mocker, and the
// set ignores repeats.
void register_use(const void* mock, UntypedFunctionMocker* mocker, const char* file, int line) {
    MockUse& use = registry().uses[mock];
    if (use.file == nullptr) {
        use.file = file;
        use.line = line;
        use.test_name = current_test_name();
    }
    use.mockers.insert(mocker);
}

// Erasing the entry with its last mocker also drops may_leak, so a later mock at the same address
// starts afresh.
void unregister_mocker(const void* mock, UntypedFunctionMocker* mocker) {
    auto& uses = registry().uses;
    const auto found = uses.find(mock);
    if (found == uses.end()) {
        return;
    }
    found->second.mockers.erase(mocker);
    if (found->second.mockers.empty()) {
        uses.erase(found);
    }
}

MockKind kind_of(const void* mock) {
    std::lock_guard<std::recursive_mutex> hold(mock_mutex());
    const auto& kinds = registry().kinds;
    const auto found = kinds.find(mock);
    if (found != kinds.end()) {
        return found->second;
    }
    // Without a kind of its own the mock follows the flag: 0 and below is nice, 1 naggy, 2 and
    // above strict.
    const int behaviour = FLAGS_gmock_default_mock_behavior;
    return behaviour <= 0 ? MockKind::nice : behaviour >= 2 ? MockKind::strict : MockKind::naggy;
}

void set_kind(const void* mock, MockKind kind) {
    std::lock_guard<std::recursive_mutex> hold(mock_mutex());
    registry().kinds[mock] = kind;
}

void forget_kind(const void* mock) {
    std::lock_guard<std::recursive_mutex> hold(mock_mutex());
    registry().kinds.erase(mock);
}

}  // namespace testing::internal

namespace testing {
namespace {

// A mock with no entry has nothing unsatisfied, so the result is true. The entry itself stays, and
// the mock can take new expectations.
bool verify(const void* mock, bool clear_default_actions) {
    std::lock_guard<std::recursive_mutex> hold(internal::mock_mutex());
    auto& uses = internal::registry().uses;
    const auto found = uses.find(mock);
    if (found == uses.end()) {
        return true;
    }
    bool satisfied = true;
    for (internal::UntypedFunctionMocker* mocker : found->second.mockers) {
        // The call stands left of && so that each mocker is checked and cleared even after an
        // earlier one failed.
        satisfied = mocker->verify_and_clear_expectations() && satisfied;
        if (clear_default_actions) {
            mocker->clear_default_actions();
        }
    }
    return satisfied;
}

}  // namespace

bool Mock::VerifyAndClearExpectations(void* mock) {
    return verify(mock, false);
}

bool Mock::VerifyAndClear(void* mock) {
    return verify(mock, true);
}

void Mock::AllowLeak(const void* mock) {
    std::lock_guard<std::recursive_mutex> hold(internal::mock_mutex());
    // Creates the entry when the mock has none yet, so this may come before its first expectation.
    internal::registry().uses[mock].may_leak = true;
}

void Mock::AllowUninteresting(const void* mock) {
    internal::set_kind(mock, internal::MockKind::nice);
}

void Mock::WarnUninteresting(const void* mock) {
    internal::set_kind(mock, internal::MockKind::naggy);
}

void Mock::FailUninteresting(const void* mock) {
    internal::set_kind(mock, internal::MockKind::strict);
}

// The mock falls back to the default given by the flag.
void Mock::UnregisterCallReaction(const void* mock) {
    internal::forget_kind(mock);
}

}  // namespace testing
