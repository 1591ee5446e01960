// The record store against a bare std::unordered_map doing the least that each operation
// needs: with the store's own seeded hasher, and for reference with std::hash. Each benchmark
// runs one operation on every item of a batch; the figures are per operation.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/repository.hpp"
#include "db/seeded_hash.hpp"

namespace {

using service::db::Conflict;
using service::db::ExactTextEqual;
using service::db::Item;
using service::db::Repository;
using service::db::SeededHash;
using service::db::Updated;
using service::db::UpsertResult;

// The number of items that one iteration handles; count_items multiplies by it, so each timed pass
// must cover all of them.
constexpr std::size_t BATCH = 1000;

// Ids of 21 bytes, longer than std::string keeps without allocating, as real ids are.
std::vector<Item> make_items() {
    std::vector<Item> items;
    items.reserve(BATCH);
    for (std::size_t i = 0; i < BATCH; ++i) {
        char id[32];
        // Five characters of prefix and 16 hex digits give the 21 bytes. The multiplier is odd, so
        // modulo 2^64 different i give different ids, which come out scattered rather than in
        // sequence.
        std::snprintf(id, sizeof id, "item-%016llx",
                      static_cast<unsigned long long>(i * 0x9e3779b97f4a7c15ULL));
        items.push_back(Item{
            .item_id = id,
            .package_id = "package-" + std::to_string(i / 4),
            .display_name = "Enamel pin, limited edition",
            .shopify_product_id = "gid://shopify/Product/" + std::to_string(i),
            .image_hint = std::nullopt,
            .is_active = true,
            .version = 0,
        });
    }
    return items;
}

// Built on the first call and shared from then on. Benchmarks whose upserts consume items must
// copy this list first, outside the timed part.
const std::vector<Item>& sample_items() {
    static const std::vector<Item> items = make_items();
    return items;
}

// Both sides take the item over with one move, as a caller's upsert does.
class StoreSide {
  public:
    // The rvalue reference adds no move of its own: the one move is into upsert_item's by-value
    // parameter.
    UpsertResult upsert(Item&& item, std::int64_t expected_version) {
        return repository_.upsert_item(std::move(item), expected_version);
    }
    std::optional<Item> load(const std::string& id) const { return repository_.load_item(id); }
    bool deactivate(const std::string& id) { return repository_.deactivate_item(id); }
    std::vector<Item> active() const { return repository_.load_all_active_items(); }

  private:
    Repository repository_;
};

template <typename Hash>
class RawSide {
  public:
    UpsertResult upsert(Item item, std::int64_t expected_version) {
        // The key is copied from item_id before the item is moved into the new node. If the id is
        // stored already, try_emplace moves nothing, so the item is still whole for the assignment
        // below.
        const auto [stored, inserted] = items_.try_emplace(item.item_id, std::move(item));
        if (inserted) {
            stored->second.version = 1;
            return Updated{1};
        }
        // With version 1 stored and 0 expected, the result is Conflict{0, 1} and the map stays as
        // it was.
        if (stored->second.version != expected_version) {
            return Conflict{expected_version, stored->second.version};
        }
        item.version = expected_version + 1;
        stored->second = std::move(item);
        return Updated{expected_version + 1};
    }
    std::optional<Item> load(const std::string& id) const {
        const auto stored = items_.find(id);
        // A hit copies the whole Item with its strings, as Repository::load_item does, so that
        // copy is part of the measured cost.
        return stored == items_.end() ? std::nullopt : std::optional<Item>(stored->second);
    }
    bool deactivate(const std::string& id) {
        const auto stored = items_.find(id);
        if (stored == items_.end()) {
            return false;
        }
        // The entry stays in the map, so deactivating the same id again finds it and returns true
        // once more.
        stored->second.is_active = false;
        return true;
    }
    std::vector<Item> active() const {
        // Grows without a reserve, as the store's own listing does, so both sides pay for the same
        // reallocations.
        std::vector<Item> active;
        for (const auto& [id, item] : items_) {
            if (item.is_active) {
                active.push_back(item);
            }
        }
        return active;
    }

  private:
    std::unordered_map<std::string, Item, Hash, ExactTextEqual> items_;
};

using RawSeeded = RawSide<SeededHash>;
using RawStdHash = RawSide<std::hash<std::string>>;

template <typename Side>
Side filled_side() {
    Side side;
    for (const Item& item : sample_items()) {
        // The map starts empty, so each upsert inserts and the expected version 0 is not compared.
        // Every item ends up at version 1, which the update and conflict benchmarks rely on.
        side.upsert(Item(item), 0);
    }
    return side;
}

void count_items(benchmark::State& state) {
    // The library divides the time by this total to get a rate: 500 iterations count as 500,000
    // items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * BATCH));
}

// Upserts of new ids into an empty map: every insert, rehashes included.
template <typename Side>
void insert_new(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs an empty map, since a second pass over a filled one would measure
        // conflicts. Holding it by pointer lets reset() destroy it while the clock is paused.
        auto side = std::make_unique<Side>();
        std::vector<Item> items = sample_items();
        state.ResumeTiming();
        for (Item& item : items) {
            benchmark::DoNotOptimize(side->upsert(std::move(item), 0));
        }
        state.PauseTiming();
        side.reset();
        items.clear();
        state.ResumeTiming();
    }
    count_items(state);
}

// Accepted upserts of stored ids with the stored version.
template <typename Side>
void update_stored(benchmark::State& state) {
    Side side = filled_side<Side>();
    // Must follow the stored versions exactly. The first pass sends 1 and leaves every item at 2,
    // so the second must send 2; without the increment after each pass, later passes would measure
    // conflicts.
    std::int64_t stored_version = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Item> items = sample_items();
        state.ResumeTiming();
        for (Item& item : items) {
            benchmark::DoNotOptimize(side.upsert(std::move(item), stored_version));
        }
        state.PauseTiming();
        items.clear();
        ++stored_version;
        state.ResumeTiming();
    }
    count_items(state);
}

// Refused upserts: the expected version is stale.
template <typename Side>
void conflict_stale(benchmark::State& state) {
    Side side = filled_side<Side>();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Item> items = sample_items();
        state.ResumeTiming();
        for (Item& item : items) {
            // A refused upsert writes nothing, so the stored version stays 1 and 0 is stale in
            // every iteration. The by-value parameter still takes the item over, so freeing its
            // text is timed as well.
            benchmark::DoNotOptimize(side.upsert(std::move(item), 0));
        }
        state.PauseTiming();
        items.clear();
        state.ResumeTiming();
    }
    count_items(state);
}

template <typename Side>
void load_stored(benchmark::State& state) {
    const Side side = filled_side<Side>();
    for (auto _ : state) {
        // Loads leave the samples and the map unchanged, so nothing has to be prepared again and
        // the clock runs throughout. Every id is stored, so only hits are measured.
        for (const Item& item : sample_items()) {
            benchmark::DoNotOptimize(side.load(item.item_id));
        }
    }
    count_items(state);
}

template <typename Side>
void deactivate_stored(benchmark::State& state) {
    Side side = filled_side<Side>();
    for (auto _ : state) {
        for (const Item& item : sample_items()) {
            // From the second iteration on the flags are already false, but lookup and write are
            // the same, so the map needs no refill.
            benchmark::DoNotOptimize(side.deactivate(item.item_id));
        }
    }
    count_items(state);
}

template <typename Side>
void list_active(benchmark::State& state) {
    const Side side = filled_side<Side>();
    for (auto _ : state) {
        // One call lists the whole batch, because nothing was deactivated. Counting it as 1000
        // items makes the figure the cost per listed item, not per call.
        benchmark::DoNotOptimize(side.active());
    }
    count_items(state);
}

// Names are "{operation}/{side}"; the comparison command divides store by raw_seeded.
#define STORE_BENCHMARKS(operation)                                  \
    BENCHMARK(operation<StoreSide>)->Name(#operation "/store");      \
    BENCHMARK(operation<RawSeeded>)->Name(#operation "/raw_seeded"); \
    BENCHMARK(operation<RawStdHash>)->Name(#operation "/raw_std_hash")

STORE_BENCHMARKS(insert_new);
STORE_BENCHMARKS(update_stored);
STORE_BENCHMARKS(conflict_stale);
STORE_BENCHMARKS(load_stored);
STORE_BENCHMARKS(deactivate_stored);
STORE_BENCHMARKS(list_active);

}  // namespace

// Stands outside the unnamed namespace because it defines the program's main, which runs the
// benchmarks registered during static initialisation.
BENCHMARK_MAIN();
