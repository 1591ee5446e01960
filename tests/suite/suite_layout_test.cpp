// The suite's table and the positions that its listings and failure reports show, held
// against the suite's own source text.

#define REPOSITORY_PERSISTENCE_TESTS_NO_MAIN
#include "crates/service/tests/repository_persistence_tests.cpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// One expected table entry: the test's name, its 1-based line, and the column just past the name.
// The start column is not kept because it is 4 for each entry, after the three characters of
// "TC(". The 36 letters of "deactivate_item_sets_is_active_false" therefore end at column 4 + 36 =
// 40.
struct ListedTest {
    std::string_view name;
    std::size_t line;
    std::size_t end_col;
};

// In the order the runner gets them: ascending byte order of the names.
const ListedTest LISTED_TESTS[] = {
    {"deactivate_item_sets_is_active_false", 136, 40},
    {"deactivate_nonexistent_item_returns_false", 154, 45},
    {"item_image_hint_round_trips_through_upsert", 118, 46},
    {"load_all_active_items_returns_only_active", 183, 45},
    {"load_recipient_aggregate_excludes_inactive_items", 160, 52},
    {"migration_applies_clean_contains_all_phase_tables", 51, 53},
    {"repository_conflict_detects_stale_versions", 58, 46},
    {"repository_persistence_tests_persist_mixed_mapping_and_partial_data", 77, 71},
};

struct CheckPosition {
    std::size_t line;
    std::size_t column;
    std::string_view macro;
    // Compares the macro name as well as line and column, so two lists compared by position alone
    // must hold the same text in `macro`.
    friend bool operator==(const CheckPosition&, const CheckPosition&) = default;
};

// Every check of the suite, in source order, where its failure report places it.
const std::vector<CheckPosition> CHECK_POSITIONS = {
    {52, 5, "CHECK"},     {53, 5, "CHECK"},        {54, 5, "CHECK"},        {62, 5, "CHECK_EQ"},
    {67, 5, "CHECK_EQ"},  {79, 5, "CHECK_EQ"},     {83, 5, "CHECK_EQ"},     {87, 5, "CHECK_EQ"},
    {103, 5, "CHECK_EQ"}, {110, 10, "CHECK_SOME"}, {111, 5, "CHECK_EQ"},    {112, 5, "CHECK_EQ"},
    {113, 5, "CHECK_EQ"}, {114, 5, "CHECK_EQ"},    {130, 44, "CHECK_SOME"}, {131, 5, "CHECK_EQ"},
    {132, 5, "CHECK"},    {148, 5, "CHECK"},       {149, 46, "CHECK_SOME"}, {150, 5, "CHECK"},
    {156, 5, "CHECK"},    {177, 65, "CHECK_SOME"}, {178, 5, "CHECK_EQ"},    {179, 5, "CHECK_EQ"},
    {207, 5, "CHECK_EQ"}, {208, 5, "CHECK_EQ"},
};

std::vector<std::string> suite_source_lines() {
    std::ifstream file(SUITE_SOURCE_FILE);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string line_at(const std::vector<std::string>& lines, std::size_t line) {
    return line >= 1 && line <= lines.size() ? lines[line - 1] : std::string();
}

// The `length` characters from `column` on (1-based), or fewer where the line ends.
std::string text_at(const std::string& line, std::size_t column, std::size_t length) {
    // The range is tested first because `substr` throws when its start lies beyond the end, and
    // column 0 would wrap around to a huge start. `substr` itself shortens a length that runs past
    // the end.
    return column >= 1 && column <= line.size() ? line.substr(column - 1, length) : std::string();
}

// The line with its comments blanked out, columns kept; texts in quotes stay as they are.
std::string code_of(std::string line) {
    bool in_text = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (in_text) {
            if (line[i] == '\\') {
                // Steps over the escaped character, so that \" does not end the text.
                ++i;
            } else if (line[i] == '"') {
                in_text = false;
            }
        } else if (line[i] == '"') {
            in_text = true;
        } else if (line.compare(i, 2, "//") == 0) {
            // Cutting here needs no padding: what follows is all comment, and the columns before
            // it do not move.
            return line.substr(0, i);
        } else if (line.compare(i, 2, "/*") == 0) {
            const std::size_t close = line.find("*/", i + 2);
            // A comment left open on this line is blanked to the line's end.
            const std::size_t stop = close == std::string::npos ? line.size() : close + 2;
            line.replace(i, stop - i, stop - i, ' ');
            // Leaves `i` on the last blank; the loop's increment then moves to the first character
            // after the comment.
            i = stop - 1;
        }
    }
    return line;
}

TEST(SuiteTable, HoldsTheEightTestsInNameOrder) {
    // Must stop the test on a mismatch, since the loop indexes LISTED_TESTS by positions of TABLE.
    ASSERT_EQ(TABLE.size(), std::size(LISTED_TESTS));
    for (std::size_t i = 0; i < TABLE.size(); ++i) {
        const runner::TestDescriptor& entry = *TABLE[i];
        const ListedTest& listed = LISTED_TESTS[i];
        SCOPED_TRACE(listed.name);
        EXPECT_EQ(entry.name, listed.name);
        EXPECT_FALSE(entry.ignore);
        EXPECT_FALSE(entry.ignore_message.has_value());
        EXPECT_EQ(entry.source_path, "crates/service/tests/repository_persistence_tests.cpp");
        EXPECT_EQ(std::make_tuple(entry.start_line, entry.start_col, entry.end_line, entry.end_col),
                  std::make_tuple(listed.line, std::size_t{4}, listed.line, listed.end_col));
        // Holds the end column against the name itself, so a miscounted number in LISTED_TESTS
        // cannot pass by agreeing with the descriptor.
        EXPECT_EQ(entry.end_col, entry.start_col + entry.name.size());
        EXPECT_TRUE(entry.should_panic.is_no());
        EXPECT_EQ(entry.test_kind, runner::TestKind::integration);
        EXPECT_NE(entry.test_fn, nullptr);
        EXPECT_FALSE(entry.is_benchmark());
        if (i > 0) {
            // Strictly less, so a repeated name fails as well as a wrong order.
            EXPECT_LT(TABLE[i - 1]->name, entry.name);
        }
    }
}

// Reads the source back at the descriptor's columns: "TC(" before the name, the name itself, and
// ")" directly after it. This ties the reported numbers to the text, where the table test only
// compares them with a written list.
TEST(SuiteSource, EachTestNameStandsWhereItsDescriptorSays) {
    const std::vector<std::string> lines = suite_source_lines();
    ASSERT_FALSE(lines.empty()) << SUITE_SOURCE_FILE;
    for (const runner::TestDescriptor* entry : TABLE) {
        const std::string line = line_at(lines, entry->start_line);
        SCOPED_TRACE(line);
        EXPECT_EQ(text_at(line, 1, entry->start_col - 1), "TC(");
        EXPECT_EQ(text_at(line, entry->start_col, entry->end_col - entry->start_col), entry->name);
        // The end column is exclusive, so it is the column of the closing parenthesis.
        EXPECT_EQ(text_at(line, entry->end_col, 1), ")");
    }
}

// Works in both directions. The scan of the source finds checks that CHECK_POSITIONS lacks, and
// reading each listed position back confirms which macro stands there. Adding or moving a line
// above a check in the suite means updating the list.
TEST(SuiteSource, EveryCheckStandsWhereItsReportPlacesIt) {
    const std::vector<std::string> lines = suite_source_lines();
    ASSERT_FALSE(lines.empty()) << SUITE_SOURCE_FILE;
    // The word boundary keeps out longer names that merely end in CHECK, and the required
    // parenthesis keeps out other suffixes. Group 1 is the macro name without the parenthesis.
    const std::regex check_macro(R"(\b(CHECK(_EQ|_SOME)?)\()");
    std::vector<CheckPosition> found;  // in code only: comments may name checks
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string code = code_of(lines[i]);
        // Goes through all matches of the line, so a check that starts further in, such as the one
        // at 110:10, is found too. The iterators point into `code`, which must outlive the loop.
        for (std::sregex_iterator match(code.begin(), code.end(), check_macro), end; match != end;
             ++match) {
            // Both the index and the match position count from 0, the reports from 1. The macro
            // stays empty here and in `expected`, so that equality rests on line and column.
            found.push_back({i + 1, static_cast<std::size_t>(match->position(1)) + 1, ""});
        }
    }
    std::vector<CheckPosition> expected;
    for (const CheckPosition& position : CHECK_POSITIONS) {
        expected.push_back({position.line, position.column, ""});
        const std::string line = line_at(lines, position.line);
        // One character more than the name takes in the parenthesis. Without it, an entry "CHECK"
        // would also pass where CHECK_EQ stands.
        EXPECT_EQ(text_at(line, position.column, position.macro.size() + 1),
                  std::string(position.macro) + "(")
            << "line " << position.line << ": " << line;
    }
    // Vector equality also compares order, so CHECK_POSITIONS must stay sorted by line, then
    // column, as the scan finds them.
    EXPECT_EQ(found, expected);
}

TEST(SampleRecords, HoldTheSampleValues) {
    const Item item = sample_item();
    EXPECT_EQ(item.item_id, "uuid-item-1");
    // The same id as the package's own below, whose recipient id in turn is the sample
    // recipient's; the three records form one chain.
    EXPECT_EQ(item.package_id, "uuid-package-1");
    EXPECT_EQ(item.display_name, "Prototype Headset");
    EXPECT_EQ(item.shopify_product_id, std::nullopt);
    EXPECT_EQ(item.image_hint, std::nullopt);
    EXPECT_TRUE(item.is_active);
    EXPECT_EQ(item.version, 0);

    const Package package = sample_package();
    EXPECT_EQ(package.package_id, "uuid-package-1");
    EXPECT_EQ(package.recipient_id, "uuid-recipient-1");
    EXPECT_EQ(package.shipment_status, "Not Shipped");
    EXPECT_EQ(package.latest_note, "Initial package");
    EXPECT_TRUE(package.unresolved_fields.empty());
    EXPECT_EQ(package.version, 0);

    const Recipient recipient = sample_recipient();
    EXPECT_EQ(recipient.recipient_id, "uuid-recipient-1");
    EXPECT_EQ(recipient.github_item_id, "gh-item-123");
    EXPECT_EQ(recipient.shopify_customer_id, std::nullopt);
    EXPECT_EQ(recipient.extra_text_1, std::nullopt);
    EXPECT_EQ(recipient.discord_username, "demo_user");
    EXPECT_EQ(recipient.discord_user_id, "123456789");
    EXPECT_EQ(recipient.extra_flagged_text.value, std::nullopt);
    EXPECT_FALSE(recipient.extra_flagged_text.flag);
    EXPECT_EQ(recipient.extra_wrapped_text.value, std::nullopt);
    EXPECT_EQ(recipient.extra_text_2, std::nullopt);
    EXPECT_EQ(recipient.extra_text_3, std::nullopt);
    EXPECT_EQ(recipient.extra_text_4, std::nullopt);
    // Names the field that is empty above, so the sample covers a record with a value still to be
    // resolved.
    EXPECT_EQ(recipient.unresolved_fields, std::vector<std::string>{"shopify_customer_id"});
    EXPECT_TRUE(recipient.extra_list_1.empty());
    EXPECT_TRUE(recipient.extra_list_2.empty());
    EXPECT_EQ(recipient.version, 0);
}

// Changes one record, then looks at another made before the change and at one made after it.
// Neither may show the change, or a test that edits its sample would affect the tests that run
// later in the same process.
TEST(SampleRecords, EveryCallBuildsAFreshRecord) {
    Recipient first = sample_recipient();
    const Recipient second = sample_recipient();
    first.discord_username = "changed";
    first.unresolved_fields.push_back("github_item_id");
    EXPECT_EQ(second.discord_username, "demo_user");
    EXPECT_EQ(second.unresolved_fields, std::vector<std::string>{"shopify_customer_id"});
    EXPECT_EQ(sample_recipient().discord_username, "demo_user");

    Item item = sample_item();
    item.display_name = "changed";
    EXPECT_EQ(sample_item().display_name, "Prototype Headset");
    Package package = sample_package();
    package.unresolved_fields.push_back("latest_note");
    EXPECT_TRUE(sample_package().unresolved_fields.empty());
}

}  // namespace
