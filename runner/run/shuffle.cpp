#include "runner/run/shuffle.hpp"

#include <utility>

namespace runner {
namespace {

// splitmix64: a small generator whose every state, 0 included, gives well-mixed output.
class SplitMix64 {
  public:
    explicit SplitMix64(std::uint64_t state) : state_(state) {}

    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, bound), by rejection so that no value is favoured.
    std::uint64_t below(std::uint64_t bound) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        std::uint64_t value = next();
        while (value >= limit) {
            value = next();
        }
        return value % bound;
    }

  private:
    std::uint64_t state_;
};

// FNV-1a over the names with a separator byte, so ("ab","c") and ("a","bc") differ.
std::uint64_t names_hash(const std::vector<SelectedTest>& tests) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001B3ULL;
    };
    for (const SelectedTest& test : tests) {
        for (const char c : test.entry->name) {
            mix(static_cast<unsigned char>(c));
        }
        mix(0xFF);
    }
    return hash;
}

}  // namespace

void shuffle_tests(std::vector<SelectedTest>& tests, std::uint64_t seed) {
    SplitMix64 generator(seed ^ names_hash(tests));
    for (std::size_t i = tests.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(generator.below(i));
        std::swap(tests[i - 1], tests[j]);
    }
}

}  // namespace runner
