#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace service::db {

struct FlaggedText {
    std::optional<std::string> value;
    bool flag = false;
};

struct WrappedText {
    std::optional<std::string> value;
};

struct Recipient {
    std::string recipient_id;
    std::optional<std::string> github_item_id;
    std::optional<std::string> shopify_customer_id;
    std::optional<std::string> extra_text_1;
    std::optional<std::string> discord_username;
    std::optional<std::string> discord_user_id;
    FlaggedText extra_flagged_text;
    WrappedText extra_wrapped_text;
    std::optional<std::string> extra_text_2;
    std::optional<std::string> extra_text_3;
    std::optional<std::string> extra_text_4;
    // Names of fields whose values are not known yet; never checked against the fields.
    std::vector<std::string> unresolved_fields;
    std::vector<std::string> extra_list_1;
    std::vector<std::string> extra_list_2;
    std::int64_t version = 0;
};

struct Package {
    std::string package_id;
    // Not required to name a stored recipient.
    std::string recipient_id;
    std::optional<std::string> shipment_status;
    std::optional<std::string> latest_note;
    std::vector<std::string> unresolved_fields;
    std::int64_t version = 0;
};

struct Item {
    std::string item_id;
    // Not required to name a stored package.
    std::string package_id;
    std::string display_name;
    std::optional<std::string> shopify_product_id;
    // Stored and returned unchanged; never fetched or validated.
    std::optional<std::string> image_hint;
    bool is_active = true;
    std::int64_t version = 0;
};

struct RecipientAggregate {
    Recipient recipient;
    std::vector<Package> packages;
    std::vector<Item> items;
};

// Kept by the store in a map of its own; no operation reads or writes it yet.
struct ExtraEntry {
    std::string first;
    std::string second;
    std::string third;
    std::optional<std::string> fourth;
    std::optional<std::string> fifth;
};

}  // namespace service::db
