#pragma once

// The mock objects in use: which methods of each have expectations, where the first one was
// set and in which test, what kind of mock each is (nice, naggy, strict), which may leak; the
// check at the end of the process for those never destroyed; Mock's verification calls.
namespace testing {
namespace internal {

enum class MockKind { nice = 0, naggy = 1, strict = 2 };

// A mock method's state, whatever its function type.
class UntypedFunctionMocker {
  public:
    virtual ~UntypedFunctionMocker() = default;
    // Reports each unsatisfied expectation, forgets them all; false when one was unsatisfied.
    // Called with the mocks' lock held.
    virtual bool verify_and_clear_expectations() = 0;
    virtual void clear_default_actions() = 0;
};

// Called with the mocks' lock held.
void register_use(const void* mock, UntypedFunctionMocker* mocker, const char* file, int line);
void unregister_mocker(const void* mock, UntypedFunctionMocker* mocker);

MockKind kind_of(const void* mock);
void set_kind(const void* mock, MockKind kind);
void forget_kind(const void* mock);

}  // namespace internal

class Mock {
  public:
    static bool VerifyAndClearExpectations(void* mock);
    static bool VerifyAndClear(void* mock);
    static void AllowLeak(const void* mock);
    static void AllowUninteresting(const void* mock);
    static void WarnUninteresting(const void* mock);
    static void FailUninteresting(const void* mock);
    static void UnregisterCallReaction(const void* mock);
};

}  // namespace testing
