/*
 * Hashes text by running its bytes through a four-word state. The first hasher constructed draws
 * the process key and later ones copy it, so equal text hashes alike in all of them. A call
 * absorbs whole eight-byte words, then a closing word, and mixes three more rounds before folding
 * the state into the result.
 */
#include "db/seeded_hash.hpp"

#include <random>

namespace service::db {
namespace {

struct ProcessKey {
    std::uint64_t k0;
    std::uint64_t k1;
};

ProcessKey draw_process_key() {
    std::random_device device;
    auto draw64 = [&device] {
        return (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device());
    };
    return ProcessKey{draw64(), draw64()};
}

const ProcessKey& process_key() {
    // Initialised once, even when threads race to the first call; if the random source throws, the
    // next call tries again.
    static const ProcessKey key = draw_process_key();
    return key;
}

constexpr std::uint64_t rotl(std::uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

struct SipState {
    std::uint64_t v0, v1, v2, v3;

    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }

    void absorb(std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

std::uint64_t load_le64(const unsigned char* p) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

}  // namespace

SeededHash::SeededHash() : key0_(process_key().k0), key1_(process_key().k1) {}

std::size_t SeededHash::operator()(std::string_view text) const {
    SipState s{key0_ ^ 0x736f6d6570736575ULL, key1_ ^ 0x646f72616e646f6dULL,
               key0_ ^ 0x6c7967656e657261ULL, key1_ ^ 0x7465646279746573ULL};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t length = text.size();
    std::size_t offset = 0;
    for (; offset + 8 <= length; offset += 8) {
        s.absorb(load_le64(bytes + offset));
    }
    // The top byte holds the length modulo 256, and the zero to seven leftover bytes fill in below
    // it: for 11 bytes, offset is 8 and bytes 8 to 10 land in bits 0 to 23.
    std::uint64_t last = static_cast<std::uint64_t>(length) << 56;
    for (std::size_t i = 0; offset + i < length; ++i) {
        last |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    }
    s.absorb(last);
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return static_cast<std::size_t>(s.v0 ^ s.v1 ^ s.v2 ^ s.v3);
}

}  // namespace service::db
