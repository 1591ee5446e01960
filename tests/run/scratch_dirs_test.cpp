/*
 * Pins down how a test's name becomes a directory name, and what is reported for a directory that
 * was kept or never made.
 */
#include "runner/run/scratch_dirs.hpp"

#include <gtest/gtest.h>

#include <string>

namespace runner {
namespace {

TEST(ScratchName, JoinsTheNamePartsAndReplacesEveryOtherByte) {
    // A `::` counts as one separator, so `:::` gives two underscores. Other replacements go byte
    // by byte, so the two-byte é also gives two.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"parser::doubles::two", "parser_doubles_two"},
        {"a.b-c_D9", "a.b-c_D9"},
        {"a:b::c:::d", "a_b_c__d"},
        {"sp ace/slash\\back", "sp_ace_slash_back"},
        {"caf\xc3\xa9", "caf__"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(scratch_name(name), expected) << name;
    }
}

TEST(ScratchName, LeavesRoomForTheSuffixInAFileName) {
    // A suffix such as `-x1Y2z3` takes 7 bytes, and 248 + 7 reaches the usual 255-byte limit for a
    // file name.
    EXPECT_EQ(scratch_name(std::string(300, 'x')), std::string(248, 'x'));
    EXPECT_EQ(scratch_name(std::string(248, 'y')), std::string(248, 'y'));
}

TEST(ScratchDir, ATestThatMadeNoneHasNothingToSettle) {
    EXPECT_EQ(settle_scratch_dir({}, false), std::nullopt);
}

TEST(KeptNote, NamesThePathOnALineOfItsOwn) {
    EXPECT_EQ(kept_note("/tmp/a_b-x1Y2z3"), "note: kept /tmp/a_b-x1Y2z3\n");
}

}  // namespace
}  // namespace runner
