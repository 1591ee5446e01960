#include "db/repository.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "runner/runtime/panic.hpp"

namespace service::db {
namespace {

std::int64_t checked_increment(std::int64_t version) {
    if (version == std::numeric_limits<std::int64_t>::max()) {
        platform::panic("attempt to add with overflow");
    }
    return version + 1;
}

// Shared by the three upserts: they differ only in the map and the record's id field. One
// lookup serves every outcome, so the id is hashed once. `record` is the upsert's own
// parameter, taken by reference to spare a move.
template <typename Map, typename Record>
UpsertResult upsert(Map& map, Record& record, std::string Record::*id_field,
                    std::int64_t expected_version) {
    // The key is copied from the record before the record is moved into the new node; when the
    // id is stored already, try_emplace leaves the record untouched.
    record.version = 1;
    const auto [stored, inserted] = map.try_emplace(record.*id_field, std::move(record));
    if (inserted) {
        return Updated{1};
    }
    const std::int64_t stored_version = stored->second.version;
    if (stored_version != expected_version) {
        return Conflict{expected_version, stored_version};
    }
    const std::int64_t new_version = checked_increment(stored_version);
    record.version = new_version;
    stored->second = std::move(record);
    return Updated{new_version};
}

}  // namespace

Repository::Repository() = default;

UpsertResult Repository::upsert_recipient(Recipient recipient, std::int64_t expected_version) {
    return upsert(recipients_, recipient, &Recipient::recipient_id, expected_version);
}

UpsertResult Repository::upsert_package(Package package, std::int64_t expected_version) {
    return upsert(packages_, package, &Package::package_id, expected_version);
}

UpsertResult Repository::upsert_item(Item item, std::int64_t expected_version) {
    return upsert(items_, item, &Item::item_id, expected_version);
}

std::optional<Item> Repository::load_item(std::string_view item_id) const {
    const auto stored = items_.find(item_id);
    if (stored == items_.end()) {
        return std::nullopt;
    }
    return stored->second;
}

bool Repository::deactivate_item(std::string_view item_id) {
    const auto stored = items_.find(item_id);
    if (stored == items_.end()) {
        return false;
    }
    stored->second.is_active = false;
    return true;
}

std::vector<Item> Repository::load_all_active_items() const {
    std::vector<Item> active;
    for (const auto& [id, item] : items_) {
        if (item.is_active) {
            active.push_back(item);
        }
    }
    return active;
}

std::optional<RecipientAggregate> Repository::load_recipient_aggregate(
    std::string_view recipient_id) const {
    const auto stored = recipients_.find(recipient_id);
    if (stored == recipients_.end()) {
        return std::nullopt;
    }
    RecipientAggregate aggregate{stored->second, {}, {}};
    for (const auto& [id, package] : packages_) {
        if (package.recipient_id == recipient_id) {
            aggregate.packages.push_back(package);
        }
    }
    // Views into the copied packages: the id list copies no text.
    std::vector<std::string_view> package_ids;
    package_ids.reserve(aggregate.packages.size());
    for (const Package& package : aggregate.packages) {
        package_ids.emplace_back(package.package_id);
    }
    for (const auto& [id, item] : items_) {
        const bool in_recipient_package =
            std::find(package_ids.begin(), package_ids.end(), item.package_id) != package_ids.end();
        if (in_recipient_package && item.is_active) {
            aggregate.items.push_back(item);
        }
    }
    return aggregate;
}

}  // namespace service::db
