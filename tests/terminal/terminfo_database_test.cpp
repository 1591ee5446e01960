/*
 * Tests where terminal descriptions are looked up and which file wins. The first group checks the
 * list of directories built from TERMINFO, TERMINFO_DIRS and HOME, and the next one the file names
 * tried in each directory. The FindDescription tests compile small descriptions into temporary
 * directories, each with its own marker at the front of setaf, and found_marker() reports which
 * copy was read. The last test reads a file of exactly the permitted size.
 */
#include "runner/format/terminal/terminfo_database.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "terminal_test_support.hpp"
#include "tests/support/fake_environment.hpp"

namespace {

using fakes::FakeEnvironment;
using runner::terminfo::candidate_files;
using runner::terminfo::find_description;
using runner::terminfo::search_directories;
using terminal_test::compile_description;
using terminal_test::TempDir;
using Paths = std::vector<std::filesystem::path>;

// The order matters, since the tests compare whole lists and the search takes the first match.
const Paths SYSTEM_DIRS = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo",
                           "/boot/system/data/terminfo"};

TEST(SearchDirectories, DefaultsWithHome) {
    Paths expected = {"/home/u/.terminfo"};
    expected.insert(expected.end(), SYSTEM_DIRS.begin(), SYSTEM_DIRS.end());
    EXPECT_EQ(search_directories(FakeEnvironment{{"HOME", "/home/u"}}), expected);
    // Without HOME no personal directory is added.
    EXPECT_EQ(search_directories(FakeEnvironment{}), SYSTEM_DIRS);
}

TEST(SearchDirectories, TerminfoComesFirst) {
    Paths expected = {"/mine", "/home/u/.terminfo"};
    expected.insert(expected.end(), SYSTEM_DIRS.begin(), SYSTEM_DIRS.end());
    EXPECT_EQ(search_directories(FakeEnvironment{{"TERMINFO", "/mine"}, {"HOME", "/home/u"}}),
              expected);
}

// TERMINFO_DIRS displaces both the home directory and the system list, while TERMINFO stays in
// front. An empty entry stands for /usr/share/terminfo: ":/a:" splits into an empty entry, /a and
// another empty entry, so that directory appears twice.
TEST(SearchDirectories, TerminfoDirsReplaceTheDefaults) {
    struct Case {
        const char* dirs;
        Paths expected;
    };
    const Case cases[] = {
        {"/a:/b", {"/mine", "/a", "/b"}},
        {"", {"/mine", "/usr/share/terminfo"}},
        {"/a::/b", {"/mine", "/a", "/usr/share/terminfo", "/b"}},
        {":/a:", {"/mine", "/usr/share/terminfo", "/a", "/usr/share/terminfo"}},
    };
    for (const auto& c : cases) {
        const FakeEnvironment env{{"TERMINFO", "/mine"}, {"TERMINFO_DIRS", c.dirs}, {"HOME", "/h"}};
        EXPECT_EQ(search_directories(env), c.expected) << c.dirs;
    }
}

TEST(CandidateFiles, CharacterThenHexInEachExistingDirectory) {
    TempDir first;
    TempDir second;
    const Paths dirs = {first.path(), "/no/such/dir", second.path()};
    // The hex directory is the code of the first character: 'x' is 0x78 and 'E' is 0x45. The
    // missing directory contributes nothing, but the files need not exist, as both temporary
    // directories are empty.
    EXPECT_EQ(candidate_files("xterm", dirs),
              (Paths{first.path() / "x/xterm", first.path() / "78/xterm", second.path() / "x/xterm",
                     second.path() / "78/xterm"}));
    EXPECT_EQ(candidate_files("Eterm", {first.path()}),
              (Paths{first.path() / "E/Eterm", first.path() / "45/Eterm"}));
    // An empty name has no first character from which to form a directory.
    EXPECT_TRUE(candidate_files("", dirs).empty());
}

// A description named "probe" whose setaf tells which copy was read.
void make_probe(const std::filesystem::path& dir, std::string_view marker,
                std::string_view name = "probe") {
    // Marker "A" compiles to a setaf of A%p1%d.
    compile_description(dir, std::string(name) + "|probe,\n\tcolors#8, setaf=" +
                                 std::string(marker) + "%p1%d, setab=b%p1%d,\n");
}

std::string found_marker(const FakeEnvironment& env, std::string_view name = "probe") {
    const auto description = find_description(name, env);
    if (!description) {
        return "<none>";
    }
    const std::string* setaf = description->string("setaf");
    if (!setaf) {
        return "<no setaf>";
    }
    // Cuts the five characters of "%p1%d" from the end, so "A%p1%d" gives "A". A setaf with
    // another ending comes back whole.
    return setaf->ends_with("%p1%d") ? setaf->substr(0, setaf->size() - 5) : *setaf;
}

TEST(FindDescription, TerminfoBeatsTerminfoDirs) {
    TempDir a;
    TempDir b;
    make_probe(a.path(), "A");
    make_probe(b.path(), "B");
    EXPECT_EQ(found_marker({{"TERMINFO", a.path()}, {"TERMINFO_DIRS", b.path()}}), "A");
}

TEST(FindDescription, TerminfoDirsInTheirOrder) {
    TempDir a;
    TempDir b;
    make_probe(a.path(), "A");
    make_probe(b.path(), "B");
    EXPECT_EQ(found_marker({{"TERMINFO_DIRS", b.path().string() + ":" + a.path().string()}}), "B");
    // The swapped order must give the other marker, which rules out a fixed preference for one
    // directory.
    EXPECT_EQ(found_marker({{"TERMINFO_DIRS", a.path().string() + ":" + b.path().string()}}), "A");
}

TEST(FindDescription, HomeIsNotSearchedWhenTerminfoDirsIsSet) {
    TempDir home;
    TempDir empty;
    make_probe(home.path() / ".terminfo", "H");
    EXPECT_EQ(found_marker({{"HOME", home.path()}}), "H");
    EXPECT_EQ(found_marker({{"HOME", home.path()}, {"TERMINFO_DIRS", empty.path()}}), "<none>");
}

// A user's own xterm in ~/.terminfo wins over the system's copy under /lib/terminfo.
TEST(FindDescription, HomeBeatsSystemDirectories) {
    if (!std::filesystem::exists("/lib/terminfo/x/xterm")) {
        GTEST_SKIP() << "no system xterm";
    }
    TempDir home;
    make_probe(home.path() / ".terminfo", "H", "xterm");
    EXPECT_EQ(found_marker({{"HOME", home.path()}}, "xterm"), "H");
    // The system's setaf ends in 'm', so found_marker() returns it uncut.
    EXPECT_EQ(found_marker({}, "xterm"), "\x1b[3%p1%dm");
}

TEST(FindDescription, CharacterDirectoryBeatsHexDirectory) {
    TempDir dir;
    TempDir other;
    make_probe(dir.path(), "C");
    make_probe(other.path(), "X");
    std::filesystem::create_directories(dir.path() / "70");
    // The hex directory for 'p' is 70. The copy carries another marker, so the two files can be
    // told apart.
    std::filesystem::copy_file(other.path() / "p/probe", dir.path() / "70/probe");
    EXPECT_EQ(found_marker({{"TERMINFO", dir.path()}}), "C");
    // With the character directory gone, the hex copy must be found, which proves that it was
    // readable all along.
    std::filesystem::remove_all(dir.path() / "p");
    EXPECT_EQ(found_marker({{"TERMINFO", dir.path()}}), "X");
}

// The first candidate that exists decides: when it is no readable description, no later
// candidate is tried, in the same directory or the next.
TEST(FindDescription, FirstExistingCandidateDecidesEvenWhenBad) {
    TempDir bad;
    TempDir good;
    make_probe(good.path(), "G");
    const FakeEnvironment env{{"TERMINFO", bad.path()}, {"TERMINFO_DIRS", good.path()}};
    // While bad is still empty the search passes over it, so the failures below come from what is
    // put there.
    EXPECT_EQ(found_marker(env), "G");

    terminal_test::write_file(bad.path() / "p/probe", "not a terminal description");
    EXPECT_EQ(found_marker(env), "<none>");

    std::filesystem::remove(bad.path() / "p/probe");
    // A directory in the file's place exists as well, so it also ends the search.
    std::filesystem::create_directories(bad.path() / "p/probe");
    EXPECT_EQ(found_marker(env), "<none>");

    std::filesystem::remove(bad.path() / "p/probe");
    std::string huge = terminal_test::read_file(good.path() / "p/probe");
    // The file begins with a valid description and is one byte over the limit, so its size is what
    // rejects it.
    huge.resize(runner::terminfo::MAX_DESCRIPTION_SIZE + 1, '\0');
    terminal_test::write_file(bad.path() / "p/probe", huge);
    EXPECT_EQ(found_marker(env), "<none>");

    // A FIFO would block an ordinary open until a writer comes.
    std::filesystem::remove(bad.path() / "p/probe");
    ASSERT_EQ(::mkfifo((bad.path() / "p/probe").c_str(), 0600), 0);
    EXPECT_EQ(found_marker(env), "<none>");

    // A bad file in the character directory hides a good one in the hex directory beside it.
    make_probe(bad.path() / "hex", "H");
    std::filesystem::create_directories(bad.path() / "70");
    std::filesystem::copy_file(bad.path() / "hex/p/probe", bad.path() / "70/probe");
    // The FIFO is still at p/probe and blocks the valid copy in 70.
    EXPECT_EQ(found_marker(env), "<none>");

    // A link to nothing does not exist, so the search goes on past it.
    std::filesystem::remove(bad.path() / "p/probe");
    std::filesystem::create_symlink(bad.path() / "nowhere", bad.path() / "p/probe");
    // The search reaches 70/probe in the same directory, marker H, before the copy marked G in the
    // next one.
    EXPECT_EQ(found_marker(env), "H");
}

TEST(ReadDescriptionFile, ReadsRegularFilesUpToTheLimit) {
    TempDir dir;
    // Exactly the limit is still accepted; one byte more was refused in the test above.
    const std::string bytes(runner::terminfo::MAX_DESCRIPTION_SIZE, 'x');
    terminal_test::write_file(dir.path() / "f", bytes);
    EXPECT_EQ(runner::terminfo::read_description_file(dir.path() / "f"), bytes);
    EXPECT_EQ(runner::terminfo::read_description_file(dir.path() / "missing"), std::nullopt);
}

}  // namespace
