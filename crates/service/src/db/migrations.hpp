#pragma once

#include <string_view>

namespace service::db {

// The first schema migration, in the SQLite dialect. Every line ends with CR LF.
inline constexpr std::string_view MIGRATION_0001 =
    "CREATE TABLE IF NOT EXISTS recipients (\r\n"
    "  recipient_id TEXT PRIMARY KEY,\r\n"
    "  github_item_id TEXT NULL,\r\n"
    "  shopify_customer_id TEXT NULL,\r\n"
    "  discord_username TEXT NULL,\r\n"
    "  discord_user_id TEXT NULL,\r\n"
    "  unresolved_fields TEXT NOT NULL DEFAULT '',\r\n"
    "  version INTEGER NOT NULL DEFAULT 1\r\n"
    ");\r\n"
    "\r\n"
    "CREATE TABLE IF NOT EXISTS packages (\r\n"
    "  package_id TEXT PRIMARY KEY,\r\n"
    "  recipient_id TEXT NOT NULL,\r\n"
    "  shipment_status TEXT NULL,\r\n"
    "  latest_note TEXT NULL,\r\n"
    "  unresolved_fields TEXT NOT NULL DEFAULT '',\r\n"
    "  version INTEGER NOT NULL DEFAULT 1\r\n"
    ");\r\n"
    "\r\n"
    "CREATE TABLE IF NOT EXISTS items (\r\n"
    "  item_id TEXT PRIMARY KEY,\r\n"
    "  package_id TEXT NOT NULL,\r\n"
    "  display_name TEXT NOT NULL,\r\n"
    "  ownership_mode TEXT NOT NULL,\r\n"
    "  shopify_product_id TEXT NULL,\r\n"
    "  version INTEGER NOT NULL DEFAULT 1\r\n"
    ");\r\n"
    "\r\n"
    "CREATE INDEX IF NOT EXISTS idx_packages_recipient_id ON packages(recipient_id);\r\n"
    "CREATE INDEX IF NOT EXISTS idx_items_package_id ON items(package_id);\r\n"
    "\r\n";

}  // namespace service::db
