#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "db/records.hpp"
#include "db/seeded_hash.hpp"

namespace service::db {

struct Updated {
    std::int64_t new_version;
    friend bool operator==(const Updated&, const Updated&) = default;
};

struct Conflict {
    std::int64_t expected;
    std::int64_t actual;
    friend bool operator==(const Conflict&, const Conflict&) = default;
};

using UpsertResult = std::variant<Updated, Conflict>;

// The in-memory record store. Every write is an upsert that names the version the caller last
// saw; a stale version is refused with a Conflict. Not thread-safe: one owner at a time.
class Repository {
  public:
    Repository();

    UpsertResult upsert_recipient(Recipient recipient, std::int64_t expected_version);
    UpsertResult upsert_package(Package package, std::int64_t expected_version);
    UpsertResult upsert_item(Item item, std::int64_t expected_version);

    std::optional<Item> load_item(std::string_view item_id) const;
    bool deactivate_item(std::string_view item_id);
    std::vector<Item> load_all_active_items() const;
    std::optional<RecipientAggregate> load_recipient_aggregate(std::string_view recipient_id) const;

  private:
    template <typename Record>
    using RecordMap = std::unordered_map<std::string, Record, SeededHash, ExactTextEqual>;
    // What makes the maps keep hash codes in their nodes (see SeededHash).
    static_assert(!std::is_nothrow_invocable_v<const SeededHash&, const std::string&>,
                  "a noexcept SeededHash would be recomputed on every rehash");

    // Lets the store's own tests reach states that the public operations cannot produce.
    friend struct RepositoryTestAccess;

    RecordMap<Recipient> recipients_;
    RecordMap<Package> packages_;
    RecordMap<Item> items_;
    RecordMap<std::vector<ExtraEntry>> extra_lists_;
};

}  // namespace service::db
