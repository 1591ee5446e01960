#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace service::db {

// SipHash-1-3 over the key bytes with a 128-bit key drawn once per process from the system's
// random source, so that no caller can predict bucket placement or rely on iteration order.
//
// The call operator is deliberately not noexcept: libstdc++ keeps each key's hash code in its
// node only for a hasher that may throw, and with SipHash recomputing the code on every rehash
// and bucket walk costs more than the extra word per node.
class SeededHash {
  public:
    using is_transparent = void;

    SeededHash();
    std::size_t operator()(std::string_view text) const;

  private:
    std::uint64_t key0_;
    std::uint64_t key1_;
};

struct ExactTextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

}  // namespace service::db
