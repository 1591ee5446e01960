/*
 * Ties a mock's kind to its lifetime: the constructor records it in the registry under the mock's
 * address and the destructor removes it.
 */
#pragma once

#include <utility>

#include "runner/gmock/mock_registry.hpp"

// NiceMock, NaggyMock and StrictMock: a mock class whose uninteresting calls pass quietly, warn,
// or fail.
namespace testing {
namespace internal {

template <typename Mock, MockKind kind>
class KindOfMock : public Mock {
  public:
    KindOfMock() { set_kind(as_mock(), kind); }
    template <typename... Args>
    explicit KindOfMock(Args&&... args) : Mock(std::forward<Args>(args)...) {
        // Runs after Mock's constructor, so calls made inside that constructor still meet the
        // default kind.
        set_kind(as_mock(), kind);
    }
    // Forgetting keeps a later object at the same address from inheriting the kind.
    ~KindOfMock() { forget_kind(as_mock()); }
    KindOfMock(const KindOfMock&) = delete;
    KindOfMock& operator=(const KindOfMock&) = delete;

  private:
    // Converts to the Mock part, whose address its own methods pass as `this`.
    const void* as_mock() const { return static_cast<const Mock*>(this); }
};

}  // namespace internal

template <typename Mock>
class NiceMock : public internal::KindOfMock<Mock, internal::MockKind::nice> {
    using internal::KindOfMock<Mock, internal::MockKind::nice>::KindOfMock;
};
template <typename Mock>
class NaggyMock : public internal::KindOfMock<Mock, internal::MockKind::naggy> {
    using internal::KindOfMock<Mock, internal::MockKind::naggy>::KindOfMock;
};
template <typename Mock>
class StrictMock : public internal::KindOfMock<Mock, internal::MockKind::strict> {
    using internal::KindOfMock<Mock, internal::MockKind::strict>::KindOfMock;
};

}  // namespace testing
