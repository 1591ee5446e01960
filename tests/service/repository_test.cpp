/*
 * Exercises the record store through its public calls: a test fills a fresh Repository with
 * upserts, then compares the UpsertResult values and the copies read back by load_item,
 * load_recipient_aggregate and load_all_active_items. The common thread is optimistic versioning,
 * in which a caller passes the version it last saw and gets Updated with the next number, or
 * Conflict with both numbers. Three small builders supply records whose defaults the assertions
 * look for later. States that the public calls cannot reach or show are handled through
 * RepositoryTestAccess, which returns references into the private maps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "db/repository.hpp"
#include "runner/runtime/panic.hpp"

namespace service::db {

// Reaches into the store for states that the public operations cannot produce.
struct RepositoryTestAccess {
    // Returns the stored record itself, so a test can plant a version in it. The id must have been
    // stored before.
    static Recipient& stored_recipient(Repository& repo, const std::string& id) {
        return repo.recipients_.at(id);
    }
    // A reference is needed here because load_item hands out a copy, whose text would sit in
    // another buffer.
    static Item& stored_item(Repository& repo, const std::string& id) { return repo.items_.at(id); }
    // Used to show that storing a recipient with lists of its own puts nothing in this separate
    // container.
    static bool extra_lists_empty(const Repository& repo) { return repo.extra_lists_.empty(); }
};

namespace {

using Access = RepositoryTestAccess;

// The version is left alone, since the store assigns its own. The fixed username and the single
// unresolved field let a test tell an untouched record from a changed one.
Recipient recipient(std::string id) {
    Recipient r;
    r.recipient_id = std::move(id);
    r.discord_username = "demo_user";
    r.unresolved_fields = {"shopify_customer_id"};
    return r;
}

// The link to the recipient is just an id, so a test can name a recipient that does not exist.
Package package(std::string id, std::string recipient_id) {
    Package p;
    p.package_id = std::move(id);
    p.recipient_id = std::move(recipient_id);
    return p;
}

// image_hint stays unset, which the test of whole-record replacement relies on.
Item item(std::string id, std::string package_id, bool active = true) {
    Item i;
    i.item_id = std::move(id);
    i.package_id = std::move(package_id);
    i.display_name = "Thing";
    i.is_active = active;
    return i;
}

// Without a stored record there is nothing to conflict with, so the expected version is ignored.
// The largest value is the sharpest case: a store that computed expected + 1 here would overflow.
TEST(RepositoryUpsert, FirstStoreStampsVersionOneWhateverTheExpectedOrIncomingVersion) {
    for (const std::int64_t expected : {std::int64_t{0}, std::int64_t{5}, std::int64_t{-3},
                                        std::numeric_limits<std::int64_t>::max()}) {
        // A new store for each round keeps this a first store. In a shared one, the second round
        // would find version 1 and expecting 5 would conflict.
        Repository repo;
        Item incoming = item("i", "p");
        // The 7 must not survive: the store writes its own number, and 1 is read back.
        incoming.version = 7;
        EXPECT_EQ(repo.upsert_item(incoming, expected), UpsertResult(Updated{1}));
        EXPECT_EQ(repo.load_item("i")->version, 1);
    }
}

// The expected version has to equal the stored one, so a higher number is refused just like a
// lower one. Conflict carries the caller's number first and the stored one second.
TEST(RepositoryUpsert, StaleExpectedVersionConflictsAndLeavesTheStoredRecord) {
    Repository repo;
    ASSERT_EQ(repo.upsert_recipient(recipient("r"), 0), UpsertResult(Updated{1}));

    Recipient changed = recipient("r");
    changed.discord_username = "changed";
    EXPECT_EQ(repo.upsert_recipient(changed, 0), UpsertResult(Conflict{0, 1}));
    EXPECT_EQ(repo.upsert_recipient(changed, 5), UpsertResult(Conflict{5, 1}));

    // Neither refused write may leave a trace, in the text or in the version.
    const auto aggregate = repo.load_recipient_aggregate("r");
    ASSERT_TRUE(aggregate.has_value());
    EXPECT_EQ(aggregate->recipient.discord_username, "demo_user");
    EXPECT_EQ(aggregate->recipient.version, 1);
}

// The expected version follows the last result: 0 gives 1, 1 gives 2, 2 gives 3.
TEST(RepositoryUpsert, AcceptedUpdatesCountUpAndReplaceTheWholeRecord) {
    Repository repo;
    ASSERT_EQ(repo.upsert_item(item("i", "p"), 0), UpsertResult(Updated{1}));

    Item second = item("i", "other-package");
    // Set by the second write and left out of the third. A store that merged fields instead of
    // replacing the record would still hold it at the end.
    second.image_hint = "https://example.com/a.png";
    EXPECT_EQ(repo.upsert_item(second, 1), UpsertResult(Updated{2}));
    EXPECT_EQ(repo.upsert_item(item("i", "third"), 2), UpsertResult(Updated{3}));

    const auto loaded = repo.load_item("i");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->package_id, "third");
    EXPECT_EQ(loaded->image_hint, std::nullopt);
    EXPECT_EQ(loaded->version, 3);
}

// The maps share no counter, and neither do two ids in one map. After item "same" has reached 2,
// item "other" still starts at 1, and the package and the recipient still accept 1 as their
// current version.
TEST(RepositoryUpsert, VersionSequencesAreIndependentPerMapAndPerId) {
    Repository repo;
    EXPECT_EQ(repo.upsert_recipient(recipient("same"), 0), UpsertResult(Updated{1}));
    EXPECT_EQ(repo.upsert_package(package("same", "same"), 0), UpsertResult(Updated{1}));
    EXPECT_EQ(repo.upsert_item(item("same", "same"), 0), UpsertResult(Updated{1}));
    EXPECT_EQ(repo.upsert_item(item("same", "same"), 1), UpsertResult(Updated{2}));
    EXPECT_EQ(repo.upsert_item(item("other", "same"), 0), UpsertResult(Updated{1}));
    EXPECT_EQ(repo.upsert_package(package("same", "same"), 1), UpsertResult(Updated{2}));
    EXPECT_EQ(repo.upsert_recipient(recipient("same"), 1), UpsertResult(Updated{2}));
}

TEST(RepositoryUpsert, IdsMatchExactlyByteForByte) {
    Repository repo;
    repo.upsert_item(item("Item", "p"), 0);
    // A lookup that ignored case or trimmed spaces would find "Item" here.
    for (const char* other : {"item", "Item ", " Item", ""}) {
        EXPECT_FALSE(repo.load_item(other).has_value()) << other;
    }
    EXPECT_EQ(repo.upsert_item(item("", "p"), 0), UpsertResult(Updated{1}));
    EXPECT_TRUE(repo.load_item("").has_value());
}

// References are not checked on the way in. Storing a package for "nobody" does not create that
// recipient either, so its aggregate stays absent.
TEST(RepositoryUpsert, DanglingReferencesAreStored) {
    Repository repo;
    EXPECT_EQ(repo.upsert_package(package("p", "nobody"), 0), UpsertResult(Updated{1}));
    EXPECT_EQ(repo.upsert_item(item("i", "no-such-package"), 0), UpsertResult(Updated{1}));
    EXPECT_EQ(repo.load_item("i")->package_id, "no-such-package");
    EXPECT_FALSE(repo.load_recipient_aggregate("nobody").has_value());
}

TEST(RepositoryUpsert, OverflowPanicsAndLeavesTheStoredRecord) {
    Repository repo;
    repo.upsert_recipient(recipient("r"), 0);
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    // Planted directly, since counting up to it would take 2^63 - 1 writes. The upsert below
    // passes the same number, so the conflict check lets it through and the increment is what
    // panics.
    Access::stored_recipient(repo, "r").version = MAX;

    Recipient changed = recipient("r");
    changed.discord_username = "changed";
    // A silent hook keeps the report of this expected panic out of the output. The earlier hook
    // goes back in after the try block, so later panics are reported as before.
    const auto previous_hook = platform::set_panic_hook([](const platform::PanicInfo&) {});
    try {
        repo.upsert_recipient(changed, MAX);
        // Reached if the upsert returns. ADD_FAILURE records the failure and carries on, so the
        // hook is still restored.
        ADD_FAILURE() << "no panic";
    } catch (const platform::Panic& panic) {
        EXPECT_EQ(panic.message(), "attempt to add with overflow");
    }
    platform::set_panic_hook(previous_hook);

    // Both old values must remain, so the new version has to be computed before the record is
    // overwritten.
    const Recipient& stored = Access::stored_recipient(repo, "r");
    EXPECT_EQ(stored.version, MAX);
    EXPECT_EQ(stored.discord_username, "demo_user");
}

// Upserts move the caller's record into the map: the stored texts keep the caller's buffers.
TEST(RepositoryUpsert, StoresTheHandedOverRecordWithoutCopyingIt) {
    Repository repo;
    // Long enough to live on the heap in the common standard libraries, where a move hands over
    // the pointer. A short text sits inside the string object and would get a new address even
    // when moved.
    const std::string long_text(100, 'x');
    Item first = item("i", "p");
    first.display_name = long_text;
    // Taken before the move, because afterwards first no longer owns this buffer.
    const char* first_buffer = first.display_name.data();
    repo.upsert_item(std::move(first), 0);
    EXPECT_EQ(Access::stored_item(repo, "i").display_name.data(), first_buffer);

    // Now the replacing path: a copy assignment could reuse the first item's buffer, and the
    // address would then differ from second_buffer.
    Item second = item("i", "p");
    second.display_name = long_text;
    const char* second_buffer = second.display_name.data();
    repo.upsert_item(std::move(second), 1);
    EXPECT_EQ(Access::stored_item(repo, "i").display_name.data(), second_buffer);
}

TEST(RepositoryRecords, OptionalTextsKeepEmptyApartFromAbsent) {
    Repository repo;
    Item with_empty = item("empty", "p");
    with_empty.image_hint = "";
    with_empty.shopify_product_id = std::nullopt;
    repo.upsert_item(with_empty, 0);

    const auto loaded = repo.load_item("empty");
    // Presence is checked before the value is read. A text that was set must come back as present,
    // unlike shopify_product_id, which was set to nullopt.
    ASSERT_TRUE(loaded->image_hint.has_value());
    EXPECT_EQ(*loaded->image_hint, "");
    EXPECT_FALSE(loaded->shopify_product_id.has_value());
}

TEST(RepositoryRecords, MinimalRecipientReadsBackUnchanged) {
    Repository repo;
    // Fields not assigned below keep their defaults, and the store must return them as they are,
    // without filling in texts or list entries.
    Recipient minimal;
    minimal.recipient_id = "minimal";
    minimal.extra_flagged_text.flag = true;
    minimal.extra_flagged_text.value = "flagged";
    minimal.extra_list_2 = {"x", "y"};
    repo.upsert_recipient(minimal, 0);

    const auto aggregate = repo.load_recipient_aggregate("minimal");
    ASSERT_TRUE(aggregate.has_value());
    const Recipient& r = aggregate->recipient;
    EXPECT_EQ(r.github_item_id, std::nullopt);
    EXPECT_EQ(r.discord_username, std::nullopt);
    EXPECT_TRUE(r.unresolved_fields.empty());
    EXPECT_EQ(r.extra_flagged_text.value, "flagged");
    EXPECT_TRUE(r.extra_flagged_text.flag);
    EXPECT_EQ(r.extra_wrapped_text.value, std::nullopt);
    // The parentheses stop the preprocessor from splitting the macro's arguments at the comma
    // inside the braces.
    EXPECT_EQ(r.extra_list_2, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(r.version, 1);
    // A stored recipient without packages still has an aggregate, with empty lists. Absence means
    // that the recipient itself is not stored.
    EXPECT_TRUE(aggregate->packages.empty());
    EXPECT_TRUE(aggregate->items.empty());
    EXPECT_TRUE(Access::extra_lists_empty(repo));
}

TEST(RepositoryRecords, LoadedCopiesAreIsolatedInBothDirections) {
    Repository repo;
    repo.upsert_item(item("i", "p"), 0);
    repo.upsert_recipient(recipient("r"), 0);
    repo.upsert_package(package("pk", "r"), 0);
    repo.upsert_item(item("in-pk", "pk"), 0);

    // Not const, so that the test can write into the result and see whether the store notices.
    auto loaded = repo.load_item("i");
    loaded->display_name = "changed by caller";
    EXPECT_EQ(repo.load_item("i")->display_name, "Thing");

    auto aggregate = repo.load_recipient_aggregate("r");
    aggregate->recipient.unresolved_fields.push_back("more");
    // Index 0 is unambiguous here: "r" has the single package "pk", which holds the single item
    // "in-pk".
    aggregate->packages.at(0).recipient_id = "elsewhere";
    aggregate->items.at(0).display_name = "changed";
    auto active = repo.load_all_active_items();
    // Two items are active, so this may be either one. Both are looked at again below, "in-pk"
    // through the aggregate and "i" through before.
    active.at(0).display_name = "changed";

    const auto again = repo.load_recipient_aggregate("r");
    // Still one entry, so the nested list was copied as well and not shared.
    EXPECT_EQ(again->recipient.unresolved_fields.size(), 1u);
    EXPECT_EQ(again->packages.at(0).recipient_id, "r");
    EXPECT_EQ(again->items.at(0).display_name, "Thing");

    // A copy handed out earlier does not follow later changes in the store.
    const auto before = repo.load_item("i");
    Item replacement = item("i", "p");
    replacement.display_name = "new";
    repo.upsert_item(replacement, 1);
    EXPECT_EQ(before->display_name, "Thing");
}

// Deactivating uses up no version: two upserts bring it to 2 and two deactivations leave it there.
// The result tells whether the id exists, not whether the flag changed, so the second call also
// returns true.
TEST(RepositoryDeactivation, KeepsRecordAndVersionAndRepeats) {
    Repository repo;
    EXPECT_FALSE(repo.deactivate_item("missing"));
    // A miss must not create a blank record, as operator[] on a map would.
    EXPECT_FALSE(repo.load_item("missing").has_value());

    repo.upsert_item(item("i", "p"), 0);
    repo.upsert_item(item("i", "p"), 1);
    EXPECT_TRUE(repo.deactivate_item("i"));
    EXPECT_TRUE(repo.deactivate_item("i"));

    const auto loaded = repo.load_item("i");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_FALSE(loaded->is_active);
    EXPECT_EQ(loaded->version, 2);
    EXPECT_EQ(loaded->display_name, "Thing");
    EXPECT_TRUE(repo.load_all_active_items().empty());
}

// Since deactivation keeps the version, a writer that last saw version 1 is still accepted, and
// its active record replaces the inactive one.
TEST(RepositoryDeactivation, UpsertWithCurrentVersionReactivates) {
    Repository repo;
    repo.upsert_item(item("i", "p"), 0);
    repo.deactivate_item("i");
    EXPECT_EQ(repo.upsert_item(item("i", "p", true), 1), UpsertResult(Updated{2}));
    EXPECT_TRUE(repo.load_item("i")->is_active);
    EXPECT_EQ(repo.load_all_active_items().size(), 1u);
}

// This query filters on is_active alone, so item "b" is listed although its package is not stored.
TEST(RepositoryQueries, ActiveItemsLeaveOutInactiveOnesWhateverTheirPackage) {
    Repository repo;
    EXPECT_TRUE(repo.load_all_active_items().empty());
    repo.upsert_item(item("a", "pkg-1"), 0);
    repo.upsert_item(item("b", "no-such-package"), 0);
    repo.upsert_item(item("inactive-from-start", "pkg-1", false), 0);

    auto active = repo.load_all_active_items();
    ASSERT_EQ(active.size(), 2u);
    std::vector<std::string> ids{active[0].item_id, active[1].item_id};
    // The query's order is not part of what is tested, so the ids are sorted before they are
    // compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(repo.load_item("inactive-from-start").has_value());
}

// From "r1" the search goes to p1 and p2 and then to their active items, a and b. It must drop
// "off" as inactive, "theirs" as belonging to r2's package and "orphan" as pointing nowhere, yet
// keep p2, which contributes no item.
TEST(RepositoryQueries, AggregateGathersOwnPackagesAndTheirActiveItemsOnly) {
    Repository repo;
    repo.upsert_recipient(recipient("r1"), 0);
    repo.upsert_recipient(recipient("r2"), 0);
    repo.upsert_package(package("p1", "r1"), 0);
    repo.upsert_package(package("p2", "r1"), 0);  // no items
    repo.upsert_package(package("other", "r2"), 0);
    repo.upsert_item(item("a", "p1"), 0);
    repo.upsert_item(item("b", "p1"), 0);
    repo.upsert_item(item("off", "p1", false), 0);
    repo.upsert_item(item("theirs", "other"), 0);
    repo.upsert_item(item("orphan", "missing"), 0);

    const auto aggregate = repo.load_recipient_aggregate("r1");
    ASSERT_TRUE(aggregate.has_value());
    std::vector<std::string> packages;
    for (const auto& p : aggregate->packages)
        packages.push_back(p.package_id);
    std::vector<std::string> items;
    for (const auto& i : aggregate->items)
        items.push_back(i.item_id);
    std::sort(packages.begin(), packages.end());
    std::sort(items.begin(), items.end());
    EXPECT_EQ(packages, (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(aggregate->recipient.discord_username, "demo_user");
    EXPECT_EQ(aggregate->recipient.unresolved_fields,
              (std::vector<std::string>{"shopify_customer_id"}));
}

// Packages and items do not make an aggregate by themselves: without the recipient's own record
// there is nothing to put at its head.
TEST(RepositoryQueries, AggregateOfUnstoredRecipientIsAbsentEvenWithPackagesNamingIt) {
    Repository repo;
    repo.upsert_package(package("p", "ghost"), 0);
    repo.upsert_item(item("i", "p"), 0);
    EXPECT_FALSE(repo.load_recipient_aggregate("ghost").has_value());
}

}  // namespace
}  // namespace service::db
