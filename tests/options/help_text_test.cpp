/*
 * Checks the help output at three levels: the full text against a fixture file, the filling of a
 * description into rows, and the layout of one option entry. The fixture test catches any changed
 * byte, and the two tables below it show which width or column rule a change has broken.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/options/help_layout.hpp"
#include "runner/options/help_text.hpp"

namespace runner {
namespace {

std::string read_file(const char* path) {
    // Binary mode keeps line endings as they are in the file, which a comparison byte for byte
    // needs.
    std::ifstream in(path, std::ios::binary);
    // If the file cannot be opened, this names the path and the function returns an empty text, so
    // the comparison in the caller fails too.
    EXPECT_TRUE(in.good()) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HelpText, MatchesTheHandWrittenFixtureByteForByte) {
    EXPECT_EQ(help_text("prog"), read_file(EXPECTED_HELP_PATH));
}

TEST(HelpText, HidesTheDeprecatedNocaptureRow) {
    const std::string help = help_text("x");
    EXPECT_FALSE(help.contains("--nocapture"));
    EXPECT_FALSE(help.contains("Deprecated"));
}

using Rows = std::vector<std::string>;

TEST(FillDescription, RefillsEachLineWithinTheWidth) {
    struct Case {
        std::string help;
        std::size_t width;
        Rows rows;
    };
    // One x more makes a word of 55 characters, which is over the width of 54. Such a word is not
    // split: it gets a row of its own that is too long.
    const std::string word54(54, 'w');
    const Case cases[] = {
        {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 6, {"aaa", "bbb", "ccc"}},
        {"aaa bbb ccc", 11, {"aaa bbb ccc"}},
        {"  aaa   \t bbb  ", 20, {"aaa bbb"}},
        // Lines are filled separately; lines without words give no row.
        {"aa\n\n   \nbb cc\n", 20, {"aa", "bb cc"}},
        {"a " + word54 + "x b", 54, {"a", word54 + "x", "b"}},
        {word54, 54, {word54}},
        {"", 54, {}},
        {"\n\n", 54, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help);
        EXPECT_EQ(fill_description(c.help, c.width), c.rows);
    }
}

TEST(LayoutOptionEntry, DescriptionStartsAtColumn24OrOnTheNextLine) {
    const std::string next_line = "\n" + std::string(24, ' ');
    struct Case {
        OptionRow row;
        std::string entry;
    };
    // In the first row 8 blanks, "--" and 11 letters make 21 characters. The blank after the name
    // makes 22, and 2 more of padding reach column 24. The long hint ends at 26, so its text goes
    // to the next line, and no blank is left after the hint.
    const Case cases[] = {
        {{'\0', "abcdefghijk", "", OptionKind::flag, "Text"}, "        --abcdefghijk   Text"},
        // 23 characters with the name's blank: one blank of padding.
        {{'\0', "abcdefghijkl", "", OptionKind::flag, "Text"}, "        --abcdefghijkl  Text"},
        // 24 characters with the name's blank: the blank stays before the line feed.
        {{'\0', "abcdefghijklm", "", OptionKind::flag, "Text"},
         "        --abcdefghijklm " + next_line + "Text"},
        {{'\0', "abc", "HINT", OptionKind::value, "Text"}, "        --abc HINT      Text"},
        {{'\0', "abc", "HINTHINTHINT", OptionKind::repeatable, "Text"},
         "        --abc HINTHINTHINT" + next_line + "Text"},
        {{'x', "long", "", OptionKind::flag, "Text"}, "    -x, --long          Text"},
        {{'x', "", "VALUE", OptionKind::value, "Text"}, "    -x VALUE            Text"},
        // A flag shows no hint.
        {{'\0', "abc", "HINT", OptionKind::flag, "Text"}, "        --abc           Text"},
        {{'\0', "abc", "", OptionKind::flag, "One\n  two  three\n\nfour"},
         "        --abc           One" + next_line + "two three" + next_line + "four"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(layout_option_entry(c.row), c.entry);
    }
}

}  // namespace
}  // namespace runner
