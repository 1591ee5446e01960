/*
 * Tests how a console writer turns colour changes into attribute calls on a console interface. The
 * fake console appends its attribute calls to the event list that the recording output also fills,
 * so a single comparison shows how writes, flushes and attribute changes interleave. Creation
 * reads the console once and keeps the colours found there as defaults. Later changes combine a
 * new foreground with the saved background. The remaining tests cover a missing console,
 * unreadable or refused attributes, a failing flush and a colour out of range.
 */
#include "runner/format/terminal/console/console_writer.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "terminal_test_support.hpp"

namespace {

using runner::ConsoleApi;
using runner::ConsoleWriter;

// A console that logs attribute changes into the same event list as the writer.
class FakeConsole final : public ConsoleApi {
  public:
    // Keeps a reference, so the list must outlive this console.
    explicit FakeConsole(std::vector<std::string>& events) : events_(events) {}

    std::optional<Handle> std_output_handle() override { return handle; }
    std::optional<std::uint16_t> screen_buffer_attributes(Handle h) override {
        return h == HANDLE ? attributes : std::nullopt;
    }
    bool set_text_attribute(Handle h, std::uint16_t value) override {
        char text[16];
        std::snprintf(text, sizeof text, "attr:%02x", value);
        // The call is logged before the result is decided, so a refused change still leaves an
        // event.
        events_.emplace_back(text);
        return h == HANDLE && accept_attributes;
    }
    std::optional<std::uint32_t> console_mode(Handle h) override {
        // An empty result marks a handle that is no console, which makes create() return null.
        return h == HANDLE && is_console ? std::optional<std::uint32_t>(3) : std::nullopt;
    }

    static constexpr Handle HANDLE = 7;
    std::optional<Handle> handle = HANDLE;
    std::optional<std::uint16_t> attributes = 0x1e;  // yellow on blue
    bool is_console = true;
    bool accept_attributes = true;

  private:
    std::vector<std::string>& events_;
};

struct Fixture {
    // Declared before console, whose initialiser binds to out.events.
    terminal_test::RecordingWriter out;
    FakeConsole console{out.events};
};

TEST(ConsoleColorBits, EveryColour) {
    // The console swaps the red and blue bits: colour 1 (red) becomes 4 and colour 4 (blue)
    // becomes 1, while green (2) and the bright bit (8) stay. Colour 11, bright yellow, therefore
    // becomes 14.
    const std::uint16_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (unsigned color = 0; color < 16; ++color) {
        EXPECT_EQ(runner::console_color_bits(runner::Color{color}), expected[color]) << color;
        EXPECT_EQ(runner::color_from_console_bits(expected[color]), runner::Color{color}) << color;
    }
}

TEST(ConsoleWriter, SavesDefaultsAtSetUp) {
    Fixture f;
    const auto writer = ConsoleWriter::create(f.out, f.console);
    ASSERT_NE(writer, nullptr);
    // In 0x1e the low digit 14 maps back to colour 11, bright yellow, and the high digit 1 maps
    // back to colour 4, blue.
    EXPECT_EQ(writer->default_foreground(), runner::bright(runner::Color::YELLOW));
    EXPECT_EQ(writer->default_background(), runner::Color::BLUE);
    EXPECT_TRUE(f.out.events.empty());
}

TEST(ConsoleWriter, ColourChangesKeepTheBackgroundAndFlushFirst) {
    Fixture f;
    const auto writer = ConsoleWriter::create(f.out, f.console);
    ASSERT_NE(writer, nullptr);
    f.console.attributes = 0x40;  // a later change must not move the saved defaults
    ASSERT_TRUE(writer->write("test x ... ").has_value());
    ASSERT_TRUE(writer->set_foreground(runner::Color::RED).has_value());
    ASSERT_TRUE(writer->write("FAILED").has_value());
    ASSERT_TRUE(writer->reset_colors().has_value());
    ASSERT_TRUE(writer->set_foreground(runner::bright(runner::Color::CYAN)).has_value());
    // Red gives 4 under the saved background 1, so 0x14, and bright cyan gives 0x1b. Had the later
    // 0x40 been used, the high digit would be 4. Each flush comes before its attribute, so that
    // text already written keeps the old colour.
    EXPECT_EQ(f.out.events,
              (std::vector<std::string>{"write:test x ... ", "flush", "attr:14", "write:FAILED",
                                        "flush", "attr:1e", "flush", "attr:1b"}));
    EXPECT_EQ(f.out.text, "test x ... FAILED");
}

TEST(ConsoleWriter, WhiteOnBlackWhenAttributesCannotBeRead) {
    Fixture f;
    f.console.attributes = std::nullopt;
    const auto writer = ConsoleWriter::create(f.out, f.console);
    ASSERT_NE(writer, nullptr);
    ASSERT_TRUE(writer->set_foreground(runner::Color::GREEN).has_value());
    ASSERT_TRUE(writer->reset_colors().has_value());
    // The fallback is 0x07, white on black: green gives 0x02 and the reset restores 0x07.
    EXPECT_EQ(f.out.events, (std::vector<std::string>{"flush", "attr:02", "flush", "attr:07"}));
}

TEST(ConsoleWriter, NoWriterWithoutAConsole) {
    Fixture f;
    f.console.is_console = false;
    EXPECT_EQ(ConsoleWriter::create(f.out, f.console), nullptr);
    f.console.is_console = true;
    // The mode check would pass again here, so the missing handle alone has to prevent the writer.
    f.console.handle = std::nullopt;
    EXPECT_EQ(ConsoleWriter::create(f.out, f.console), nullptr);
}

TEST(ConsoleWriter, RefusedAttributeIsAnOutputError) {
    Fixture f;
    const auto writer = ConsoleWriter::create(f.out, f.console);
    ASSERT_NE(writer, nullptr);
    f.console.accept_attributes = false;
    EXPECT_FALSE(writer->set_foreground(runner::Color::RED).has_value());
    EXPECT_FALSE(writer->reset_colors().has_value());
}

TEST(ConsoleWriter, FlushErrorStopsTheChange) {
    class FailingFlush final : public runner::Writer {
      public:
        runner::IoResult write(std::string_view) override { return {}; }
        runner::IoResult flush() override {
            return std::unexpected(runner::IoError::from_errno(EPIPE));
        }
    };
    FailingFlush out;
    std::vector<std::string> events;
    FakeConsole console(events);
    const auto writer = ConsoleWriter::create(out, console);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->set_foreground(runner::Color::RED).error().kind, "BrokenPipe");
    // No attribute event means that the writer gave up before it touched the console.
    EXPECT_TRUE(events.empty());
}

TEST(ConsoleWriter, ColoursPastFifteenChangeNothing) {
    Fixture f;
    const auto writer = ConsoleWriter::create(f.out, f.console);
    ASSERT_NE(writer, nullptr);
    // Colour 16 lies just past the sixteen console colours. The call succeeds without even a
    // flush.
    ASSERT_TRUE(writer->set_foreground(runner::Color{16}).has_value());
    EXPECT_TRUE(f.out.events.empty());
}

}  // namespace
