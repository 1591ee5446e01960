// The persistence tests of the record store: eight tests, each against a store of its own,
// handed to the runner as one table. Reports show the line and column of a failing check and
// listings the position of each test's name, so keep every line where it stands.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/migrations.hpp"
#include "db/repository.hpp"
#include "runner/check.hpp"
#include "runner/test_markers.hpp"
#include "upsert_result_text_form.hpp"

using namespace service::db;

// One consistent chain: the sample item lies in the sample package, which belongs to the
// sample recipient. Each call builds a fresh record; fields not set keep their defaults
// (absent, empty, active, version 0), and the store stamps its own versions.
Item sample_item() {
    Item item;
    item.item_id = "uuid-item-1";
    item.package_id = "uuid-package-1";
    item.display_name = "Prototype Headset";
    return item;
}

Package sample_package() {
    Package package;
    package.package_id = "uuid-package-1";
    package.recipient_id = "uuid-recipient-1";
    package.shipment_status = "Not Shipped";
    package.latest_note = "Initial package";
    return package;
}

// Known on GitHub and Discord; the Shopify customer is not known yet.
Recipient sample_recipient() {
    Recipient recipient;
    recipient.recipient_id = "uuid-recipient-1";
    recipient.github_item_id = "gh-item-123";
    recipient.discord_username = "demo_user";
    recipient.discord_user_id = "123456789";
    recipient.unresolved_fields = {"shopify_customer_id"};
    return recipient;
}

// clang-format off
TC(migration_applies_clean_contains_all_phase_tables) {
    CHECK(MIGRATION_0001.contains("CREATE TABLE IF NOT EXISTS recipients"));
    CHECK(MIGRATION_0001.contains("CREATE TABLE IF NOT EXISTS packages"));
    CHECK(MIGRATION_0001.contains("CREATE TABLE IF NOT EXISTS items"));
}

// A write that presents a version the store has moved past is refused, whatever it changes.
TC(repository_conflict_detects_stale_versions) {
    Repository repo;
    Recipient recipient = sample_recipient();
    // The store takes a copy: `recipient` stays ours for the stale write below.
    CHECK_EQ(
        repo.upsert_recipient(recipient, 0),
        UpsertResult{Updated{1}}
    );
    recipient.discord_username = "changed";
    CHECK_EQ(
        repo.upsert_recipient(std::move(recipient), 0),
        UpsertResult{Conflict{0, 1}}
    );
}

// Recipients, packages and items are kept apart: every family counts its versions from 1 on
// its own, and nothing checks the links between them. The aggregate carries the stored
// recipient's values and gathers the recipient's package with both active items, one mapped
// to a Shopify product and one not.
TC(repository_persistence_tests_persist_mixed_mapping_and_partial_data) {
    Repository repo;
    CHECK_EQ(
        repo.upsert_recipient(sample_recipient(), 0),
        UpsertResult{Updated{1}}
    );
    CHECK_EQ(
        repo.upsert_package(sample_package(), 0),
        UpsertResult{Updated{1}}
    );
    CHECK_EQ(
        repo.upsert_item(sample_item(), 0),
        UpsertResult{Updated{1}}
    );

    // A second item of the sample package, this one mapped to a Shopify product; the sample
    // item is not mapped.
    Item mapped_item{
        .item_id = "uuid-item-2",
        .package_id = "uuid-package-1",
        .display_name = "Shopify mapped",
        .shopify_product_id = "gid://shopify/Product/55",
        .image_hint = std::nullopt,
        .is_active = true,
    };

    CHECK_EQ(
        repo.upsert_item(std::move(mapped_item), 0),
        UpsertResult{Updated{1}}
    );

    // The aggregate of the sample recipient, with every field as it was stored.
    auto aggregate =
         CHECK_SOME(repo.load_recipient_aggregate("uuid-recipient-1"), "aggregate");
    CHECK_EQ(aggregate.recipient.discord_username, std::optional<std::string>("demo_user"));
    CHECK_EQ(aggregate.recipient.unresolved_fields, std::vector<std::string>{"shopify_customer_id"});
    CHECK_EQ(aggregate.packages.size(), 1);
    CHECK_EQ(aggregate.items.size(), 2);
}

// The image reference survives a write and a read unchanged, and a stored item stays active.
TC(item_image_hint_round_trips_through_upsert) {
    Repository repo;
    const std::string image_url = "https://example.com/img.png";
    Item item{
        .item_id = "img-item",
        .package_id = "pkg-1",
        .display_name = "Image Test",
        .shopify_product_id = std::nullopt,
        .image_hint = image_url,
        .is_active = true,
    };
    repo.upsert_item(std::move(item), 0);  // no package "pkg-1" is needed
    const Item loaded = /* a fresh copy */ CHECK_SOME(repo.load_item("img-item"), "item should exist");
    CHECK_EQ(loaded.image_hint, std::optional<std::string>(image_url));
    CHECK(loaded.is_active);
}

// Deactivation withdraws an item without deleting it.
TC(deactivate_item_sets_is_active_false) {
    Repository repo;
    Item item{
        .item_id = "deact-item",
        .package_id = "pkg-1",
        .display_name = "Deactivate Test",
        .shopify_product_id = std::nullopt,
        .image_hint = std::nullopt,
        .is_active = true,
    };
    repo.upsert_item(std::move(item), 0);

    CHECK(repo.deactivate_item("deact-item"));
    const Item loaded = /* still in store */ CHECK_SOME(repo.load_item("deact-item"), "item should still exist");
    CHECK(!loaded.is_active);
}

// An id that the store does not hold is reported, not an error.
TC(deactivate_nonexistent_item_returns_false) {
    Repository repo;
    CHECK(!repo.deactivate_item("no-such-item"));
}

// Inactive items drop out of the aggregate, even in one of the recipient's own packages.
TC(load_recipient_aggregate_excludes_inactive_items) {
    Repository repo;
    repo.upsert_recipient(sample_recipient(), 0);
    repo.upsert_package(sample_package(), 0);
    repo.upsert_item(sample_item(), 0);

    // In the sample package beside the sample item, but stored inactive from the start.
    Item inactive_item{
        .item_id = "inactive-item",
        .package_id = "uuid-package-1",
        .display_name = "Inactive",
        .shopify_product_id = std::nullopt,
        .image_hint = std::nullopt,
        .is_active = false,
    };
    repo.upsert_item(std::move(inactive_item), 0);

    const RecipientAggregate aggregate = /* no inactive item */ CHECK_SOME(repo.load_recipient_aggregate("uuid-recipient-1"));
    CHECK_EQ(aggregate.items.size(), 1);
    CHECK_EQ(aggregate.items[0].item_id, "uuid-item-1");
}

// The listing holds exactly the active items, whatever their package.
TC(load_all_active_items_returns_only_active) {
    Repository repo;
    Item active{
        .item_id = "active-1",
        .package_id = "pkg-1",
        .display_name = "Active",
        .shopify_product_id = std::nullopt,
        .image_hint = std::nullopt,
        .is_active = true,
    };
    Item inactive{
        .item_id = "inactive-1",
        .package_id = "pkg-1",
        .display_name = "Inactive",
        .shopify_product_id = std::nullopt,
        .image_hint = std::nullopt,
        .is_active = false,
    };
    repo.upsert_item(std::move(active), 0);
    repo.upsert_item(std::move(inactive), 0);

    // No package "pkg-1" is stored: the listing looks at the items alone and holds each
    // active one once.
    const std::vector<Item> active_items = repo.load_all_active_items();
    CHECK_EQ(active_items.size(), 1);
    CHECK_EQ(active_items[0].item_id, "active-1");
}
// clang-format on

// The table handed to the runner, in ascending byte order of the names.
constexpr std::array<const runner::TestDescriptor*, 8> TABLE = {
    &deactivate_item_sets_is_active_false_descriptor,
    &deactivate_nonexistent_item_returns_false_descriptor,
    &item_image_hint_round_trips_through_upsert_descriptor,
    &load_all_active_items_returns_only_active_descriptor,
    &load_recipient_aggregate_excludes_inactive_items_descriptor,
    &migration_applies_clean_contains_all_phase_tables_descriptor,
    &repository_conflict_detects_stale_versions_descriptor,
    &repository_persistence_tests_persist_mixed_mapping_and_partial_data_descriptor,
};
static_assert(runner::is_valid_table(TABLE));

// The project's own tests compile this file into binaries that bring their own main.
#ifndef REPOSITORY_PERSISTENCE_TESTS_NO_MAIN
#include "runner/hard_end/startup.hpp"
#include "runner/runner.hpp"

static void suite_main() {
    runner::test_main_static(TABLE);
}

int main(int argc, char** argv) {
    return platform::start(argc, argv, &suite_main);
}
#endif
