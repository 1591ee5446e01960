/*
 * Guards the text of MIGRATION_0001 and what it does to a database. Two tests read the script as
 * plain bytes, checking its length, line ends and table order. The last one runs it on an
 * in-memory SQLite database and reads the resulting schema back through query_column.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "db/migrations.hpp"

namespace service::db {
namespace {

TEST(Migration0001, HasExactLengthAndCrLfLineEnds) {
    EXPECT_EQ(MIGRATION_0001.size(), 928u);
    std::size_t crlf = 0;
    for (std::size_t i = 0; i < MIGRATION_0001.size(); ++i) {
        const char c = MIGRATION_0001[i];
        if (c == '\r') {
            // The bound is asserted first, so a CR as the last byte ends the test before the next
            // index is read.
            ASSERT_LT(i + 1, MIGRATION_0001.size());
            ASSERT_EQ(MIGRATION_0001[i + 1], '\n') << "lone CR at " << i;
            ++crlf;
        } else if (c == '\n') {
            // At index 0 the subtraction below would wrap around, so a leading LF has to stop
            // here.
            ASSERT_GT(i, 0u);
            ASSERT_EQ(MIGRATION_0001[i - 1], '\r') << "lone LF at " << i;
        } else {
            // Where char is signed, bytes from 0x80 up are negative and fail the first comparison;
            // where it is unsigned they fail the second. Tabs are refused too.
            ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "control or non-ASCII byte at " << i;
        }
    }
    // Pairs are counted at their CR only, so each line end adds one.
    EXPECT_EQ(crlf, 31u);
    EXPECT_EQ(MIGRATION_0001.front(), 'C');
    EXPECT_TRUE(MIGRATION_0001.ends_with(";\r\n\r\n"));
}

TEST(Migration0001, DefinesTheThreeTablesInOrder) {
    const auto recipients = MIGRATION_0001.find("CREATE TABLE IF NOT EXISTS recipients (\r\n");
    const auto packages = MIGRATION_0001.find("CREATE TABLE IF NOT EXISTS packages (\r\n");
    const auto items = MIGRATION_0001.find("CREATE TABLE IF NOT EXISTS items (\r\n");
    ASSERT_NE(recipients, std::string_view::npos);
    ASSERT_NE(packages, std::string_view::npos);
    ASSERT_NE(items, std::string_view::npos);
    EXPECT_EQ(recipients, 0u);
    EXPECT_LT(recipients, packages);
    EXPECT_LT(packages, items);
}

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

// The database lives only as long as its connection, so each call gives a new, empty one that the
// returned pointer closes.
Database open_memory_database() {
    sqlite3* raw = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    return Database(raw, &sqlite3_close);
}

// Collects the first column as text. The query must not yield SQL NULL there, because
// sqlite3_column_text returns a null pointer for it.
std::vector<std::string> query_column(sqlite3* db, const char* sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // The text is copied at once, since the next step or the finalize invalidates SQLite's
        // buffer.
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    // An unfinalized statement would make the later sqlite3_close refuse to close the connection.
    sqlite3_finalize(statement);
    return rows;
}

TEST(Migration0001, AppliesTwiceToAnEmptyDatabase) {
    const Database db = open_memory_database();
    const std::string script(MIGRATION_0001);
    // The second round meets the tables and indexes of the first, so the script has to tolerate
    // objects that already exist.
    for (int round = 0; round < 2; ++round) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db.get(), script.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        // SQLite allocates the error text and the caller frees it; freeing null does nothing.
        sqlite3_free(error);
    }
    // The filter leaves out SQLite's internal objects, such as automatic indexes. Sorting by type
    // puts indexes before tables.
    EXPECT_EQ(
        query_column(db.get(),
                     "SELECT type || ' ' || name FROM sqlite_master "
                     "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"),
        (std::vector<std::string>{"index idx_items_package_id", "index idx_packages_recipient_id",
                                  "table items", "table packages", "table recipients"}));
    EXPECT_EQ(query_column(db.get(), "SELECT name FROM pragma_table_info('items') ORDER BY cid"),
              (std::vector<std::string>{"item_id", "package_id", "display_name", "ownership_mode",
                                        "shopify_product_id", "version"}));
    // dflt_value holds the default as SQL source text, so the numeric default comes back as the
    // string 1.
    EXPECT_EQ(query_column(db.get(),
                           "SELECT dflt_value FROM pragma_table_info('recipients') "
                           "WHERE name IN ('unresolved_fields', 'version') ORDER BY cid"),
              (std::vector<std::string>{"''", "1"}));
}

}  // namespace
}  // namespace service::db
