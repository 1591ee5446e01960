/*
 * Checks parse_terminfo from two sides: agreement with ncurses on well-formed descriptions, and
 * refusal of damaged ones. Entries come from /lib/terminfo or are compiled into a temporary
 * directory, then parsed and compared capability by capability with the oracle, which has to load
 * the same entry first. The refusal tests take the bytes of the installed xterm entry, shorten or
 * overwrite them, and expect an empty result. Small byte helpers work out section positions from
 * the header, so that each cut or overwrite lands on the intended field.
 */
#include "runner/format/terminal/terminfo_parser.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "ncurses_oracle.hpp"
#include "runner/format/terminal/terminfo_names.hpp"
#include "terminal_test_support.hpp"

namespace {

using runner::terminfo::parse_terminfo;
using runner::terminfo::TerminfoDescription;
using terminal_test::compile_description;
using terminal_test::read_file;
using terminal_test::TempDir;

const std::filesystem::path SYSTEM_DIR = "/lib/terminfo";

// Reads two bytes, low byte first, so the bytes 1a 01 give 0x011a. The casts to unsigned char stop
// a byte of 0x80 or more from being sign-extended into the high half. The caller must make sure
// that at + 1 is inside the string.
std::uint16_t u16_at(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Overwrites two bytes in place, low byte first, and leaves the length alone. A changed count or
// size therefore disagrees with the data that follows it.
void put_u16(std::string& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xff);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Where the standard string table ends, from the header of a well-formed file.
std::size_t standard_end(const std::string& bytes) {
    // Numbers take two bytes each under the legacy magic and four otherwise. String offsets take
    // two bytes in both formats.
    const std::size_t width = u16_at(bytes, 0) == runner::terminfo::LEGACY_MAGIC ? 2 : 4;
    // The header is six 16-bit fields, 12 bytes in all. The fields at 2, 4, 6, 8 and 10 hold the
    // size of the names, the counts of booleans, numbers and string offsets, and the size of the
    // string table.
    std::size_t at = 12 + u16_at(bytes, 2) + u16_at(bytes, 4);
    // Numbers start at an even position, so a padding byte follows an odd total: 5 bytes of names
    // and 4 booleans end at 21, and the numbers begin at 22.
    at += at % 2;
    return at + width * u16_at(bytes, 6) + 2 * u16_at(bytes, 8) + u16_at(bytes, 10);
}

// Every standard capability and a set of extended ones agree with ncurses.
void expect_same_as_ncurses(const std::filesystem::path& dir, const std::string& name,
                            const TerminfoDescription& ours) {
    // The oracle lookups below answer for the entry loaded here. A failed assertion leaves only
    // this helper, not the test that called it.
    ASSERT_TRUE(oracle::load(dir.string(), name)) << name;
    for (const auto cap : runner::terminfo::BOOLEAN_NAMES) {
        EXPECT_EQ(ours.flag(cap), oracle::flag(std::string(cap))) << name << " " << cap;
    }
    for (const auto cap : runner::terminfo::NUMBER_NAMES) {
        // ncurses fills in the screen size from the environment when the entry has none.
        if (cap == "lines" || cap == "cols") {
            continue;
        }
        EXPECT_EQ(ours.number(cap), oracle::number(std::string(cap))) << name << " " << cap;
    }
    for (const auto cap : runner::terminfo::STRING_NAMES) {
        // A null pointer means the capability is absent. Turning it into an empty optional lets
        // absence be compared with absence and keeps the null from being dereferenced.
        const std::string* value = ours.string(cap);
        EXPECT_EQ(value ? std::optional(*value) : std::nullopt, oracle::string(std::string(cap)))
            << name << " " << cap;
    }
    // Walking what the parser found, instead of the fixed name lists, brings in extended
    // capabilities whose names are not in those lists.
    for (const auto& [cap, value] : ours.strings) {
        EXPECT_EQ(std::optional(value), oracle::string(cap)) << name << " " << cap;
    }
    // No name is skipped here, so lines and cols are still compared when the entry itself supplied
    // them.
    for (const auto& [cap, value] : ours.numbers) {
        EXPECT_EQ(std::optional(int{value}), oracle::number(cap)) << name << " " << cap;
    }
    for (const auto& [cap, value] : ours.booleans) {
        EXPECT_EQ(value, oracle::flag(cap)) << name << " " << cap;
    }
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so xterm-256color
// becomes xterm_256color. Two texts that differ only in punctuation would get the same name, which
// GoogleTest rejects as a duplicate.
std::string test_name(const std::string& text) {
    std::string name;
    for (const char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

class SystemDescription : public testing::TestWithParam<std::string> {};

TEST_P(SystemDescription, ReadsLikeNcurses) {
    const std::string name = GetParam();
    // Entries are filed under the first character of their name, so xterm is looked up as x/xterm.
    const auto path = SYSTEM_DIR / name.substr(0, 1) / name;
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " is not installed";
    }
    const auto description = parse_terminfo(read_file(path));
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(description->names.front(), name);
    expect_same_as_ncurses(SYSTEM_DIR, name, *description);
}

INSTANTIATE_TEST_SUITE_P(Terminfo, SystemDescription,
                         testing::Values("xterm", "xterm-256color", "linux", "vt100"),
                         [](const auto& info) { return test_name(info.param); });

TEST(TerminfoParser, XtermColourStrings) {
    const auto description = parse_terminfo(read_file(SYSTEM_DIR / "x/xterm-256color"));
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(description->number("colors"), 256);
    ASSERT_NE(description->string("setaf"), nullptr);
    // The string picks one of three forms by colour: below 8 gives 3n, 8 to 15 gives 9 followed by
    // n - 8, and the rest give 38;5;n. Colour 9 thus becomes ESC[91m.
    EXPECT_EQ(*description->string("setaf"),
              "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m");
    EXPECT_EQ(*description->string("sgr0"), "\x1b(B\x1b[m");
    // An extended capability, from the section after the standard ones.
    EXPECT_TRUE(description->flag("XT"));
}

TEST(TerminfoParser, CompiledDescriptionWithExtendedCapabilities) {
    TempDir dir;
    // The doubled backslash leaves \E for the terminfo compiler, which turns it into the single
    // escape byte expected in Xs below. The trailing @ on Yc cancels that capability.
    compile_description(dir.path(),
                        "probe|custom probe,\n"
                        "\tam, colors#8, setaf=<fg %p1%d>, setab=<bg %p1%d>, sgr0=<reset>,\n"
                        "\tXa, Xn#42, Xs=ext\\Estring, Yc@,\n");
    const auto description = parse_terminfo(read_file(dir.path() / "p/probe"));
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(description->names, (std::vector<std::string>{"probe", "custom probe"}));
    EXPECT_TRUE(description->flag("am"));
    EXPECT_FALSE(description->flag("bw"));
    EXPECT_EQ(*description->string("setaf"), "<fg %p1%d>");
    EXPECT_TRUE(description->flag("Xa"));
    EXPECT_EQ(description->number("Xn"), 42);
    ASSERT_NE(description->string("Xs"), nullptr);
    EXPECT_EQ(*description->string("Xs"), "ext\x1bstring");
    // A cancelled capability looks the same to the caller as one that was never mentioned.
    EXPECT_EQ(description->string("Yc"), nullptr);
    expect_same_as_ncurses(dir.path(), "probe", *description);
}

TEST(TerminfoParser, ExtendedNumberFormat) {
    TempDir dir;
    // 70000, 100000 and 123456 exceed 32767, the largest signed 16-bit value, so the entry needs
    // the wider number format. The small cols value shows that ordinary numbers are read correctly
    // at that width too.
    compile_description(dir.path(),
                        "wide|many colours,\n"
                        "\tcolors#70000, pairs#100000, cols#80, setaf=\\E[38;5;%p1%dm,\n"
                        "\tsetab=\\E[48;5;%p1%dm, Xw#123456,\n");
    const std::string bytes = read_file(dir.path() / "w/wide");
    // Confirms that the compiler really chose the wide format. Without this, the checks below
    // could pass on a legacy file and prove nothing about it.
    ASSERT_EQ(u16_at(bytes, 0), runner::terminfo::EXTENDED_NUMBER_MAGIC);
    const auto description = parse_terminfo(bytes);
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(description->number("colors"), 70000);
    EXPECT_EQ(description->number("pairs"), 100000);
    EXPECT_EQ(description->number("cols"), 80);
    EXPECT_EQ(description->number("Xw"), 123456);
    expect_same_as_ncurses(dir.path(), "wide", *description);
}

// A cut anywhere is refused, except exactly where the optional extended section would begin.
TEST(TerminfoParser, TruncatedFilesAreRefused) {
    const std::string bytes = read_file(SYSTEM_DIR / "x/xterm");
    const std::size_t end = standard_end(bytes);
    // Bytes must remain after the standard part, or the loop would stop before reaching the one
    // length that has to be accepted.
    ASSERT_LT(end, bytes.size());
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const auto description = parse_terminfo(std::string_view(bytes).substr(0, length));
        // The extended section starts at an even position, so an odd end also allows the padding
        // byte. With an end of 1501, lengths 1501 and 1502 parse and 1503 is refused; with an end
        // of 1502, only 1502 parses.
        if (length == end || (length == end + 1 && end % 2 == 1)) {
            ASSERT_TRUE(description.has_value()) << length;
            // XT lives in the extended section and has to vanish with it, while the standard setaf
            // survives the cut.
            EXPECT_FALSE(description->flag("XT"));
            EXPECT_NE(description->string("setaf"), nullptr);
        } else {
            EXPECT_FALSE(description.has_value()) << length;
        }
    }
}

struct Corruption {
    const char* what;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*apply)(std::string& bytes);
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const Corruption& c, std::ostream* out) {
    *out << c.what;
}

class CorruptedFile : public testing::TestWithParam<Corruption> {};

TEST_P(CorruptedFile, IsRefused) {
    std::string bytes = read_file(SYSTEM_DIR / "x/xterm");
    // The untouched file has to parse first, so that the refusal below can only come from the
    // corruption.
    ASSERT_TRUE(parse_terminfo(bytes).has_value());
    GetParam().apply(bytes);
    EXPECT_FALSE(parse_terminfo(bytes).has_value()) << GetParam().what;
}

// The standard section of xterm begins its string offsets at this position.
std::size_t offsets_start(const std::string& bytes) {
    // Counts two bytes for each number, so the result holds only for a file in the legacy format.
    std::size_t at = 12 + u16_at(bytes, 2) + u16_at(bytes, 4);
    return at + at % 2 + 2 * u16_at(bytes, 6);
}

std::size_t first_present_offset(const std::string& bytes) {
    std::size_t at = offsets_start(bytes);
    // Read as signed, a negative offset such as 0xffff marks a string that is not there. The
    // search has no bound of its own and relies on the file having at least one present string.
    while (static_cast<std::int16_t>(u16_at(bytes, at)) < 0) {
        at += 2;
    }
    return at;
}

INSTANTIATE_TEST_SUITE_P(
    Terminfo, CorruptedFile,
    testing::Values(
        Corruption{"wrong magic", [](std::string& b) { put_u16(b, 0, 0x1234); }},
        Corruption{"byte-swapped magic", [](std::string& b) { put_u16(b, 0, 0x1a01); }},
        Corruption{"negative names size", [](std::string& b) { put_u16(b, 2, 0x8000); }},
        Corruption{"names past the end", [](std::string& b) { put_u16(b, 2, 0x7fff); }},
        Corruption{"string count past the end", [](std::string& b) { put_u16(b, 8, 0x7fff); }},
        Corruption{"table size past the end", [](std::string& b) { put_u16(b, 10, 0x7fff); }},
        Corruption{"names without NUL",
                   [](std::string& b) {
                       // Overwrites the whole names section, including its closing NUL, while the
                       // size in the header stays right. Only the missing terminator is left to
                       // object to.
                       for (std::size_t i = 12; i < 12u + u16_at(b, 2); ++i) {
                           b[i] = 'n';
                       }
                   }},
        Corruption{"string offset past the table",
                   [](std::string& b) { put_u16(b, first_present_offset(b), u16_at(b, 10)); }},
        Corruption{"negative string offset",
                   [](std::string& b) { put_u16(b, first_present_offset(b), 0xfff0); }},
        Corruption{"last string without NUL", [](std::string& b) { b[standard_end(b) - 1] = 'x'; }},
        Corruption{"extended counts that do not add up",
                   [](std::string& b) {
                       // Rounds up to the even position where the extended header starts. Its
                       // field at 6 counts the items in the extended string table, and one more
                       // than the real count contradicts the other counts.
                       const std::size_t at = standard_end(b) + standard_end(b) % 2;
                       put_u16(b, at + 6, static_cast<std::uint16_t>(u16_at(b, at + 6) + 1));
                   }},
        Corruption{"extended table past the end",
                   [](std::string& b) {
                       // The field at 8 is the byte size of the extended string table; 0x7fff
                       // reaches beyond the end of the file.
                       const std::size_t at = standard_end(b) + standard_end(b) % 2;
                       put_u16(b, at + 8, 0x7fff);
                   }},
        Corruption{"extended name without NUL", [](std::string& b) { b.back() = 'x'; }}),
    [](const auto& info) { return test_name(info.param.what); });

}  // namespace
