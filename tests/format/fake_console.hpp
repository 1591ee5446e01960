#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "runner/format/writer.hpp"
#include "runner/report/report_formatter.hpp"
#include "runner/report/report_state.hpp"
#include "runner/test_descriptor.hpp"
#include "tests/support/finished_tests.hpp"

namespace format_test {

// A terminal in memory. Colour changes show up in the text as "[fg=N]" and "[reset]", and
// only flushed bytes count as shown, so tests see what a user would see at each moment.
class FakeTerminal final : public runner::TerminalWriter {
  public:
    // The n-th call of write() (1-based) fails with "no space"; 0 never fails.
    void fail_at_write(std::size_t n) { fail_at_write_ = n; }
    void fail_set_foreground() { fail_set_foreground_ = true; }

    runner::IoResult write(std::string_view bytes) override {
        if (++writes_ == fail_at_write_) {
            return std::unexpected(runner::IoError::from_errno(ENOSPC));
        }
        text_ += bytes;
        return {};
    }
    runner::IoResult flush() override {
        flushed_ = text_.size();
        return {};
    }
    runner::IoResult set_foreground(runner::Color color) override {
        if (fail_set_foreground_) {
            return std::unexpected(runner::IoError::other("colour change failed"));
        }
        text_ += "[fg=" + std::to_string(runner::color_number(color)) + "]";
        return {};
    }
    runner::IoResult reset_colors() override {
        text_ += "[reset]";
        return {};
    }

    // Everything written so far, flushed or not.
    const std::string& text() const { return text_; }
    std::string_view unflushed() const { return std::string_view(text_).substr(flushed_); }

  private:
    std::string text_;
    std::size_t flushed_ = 0;
    std::size_t writes_ = 0;
    std::size_t fail_at_write_ = 0;
    bool fail_set_foreground_ = false;
};

// A test of the given name with the defaults of this program's table.
inline runner::TestDescriptor test_named(std::string_view name) {
    runner::TestDescriptor descriptor;
    descriptor.name = name;
    descriptor.source_path = "tests/format/sample.cpp";
    descriptor.test_kind = runner::TestKind::integration;
    return descriptor;
}

// Plays the run policy's part: each outcome is shown first and counted into the state after.
class RunDriver {
  public:
    explicit RunDriver(runner::ReportFormatter& formatter) : formatter_(formatter) {}

    void start(std::size_t count) {
        state.total = count;
        ASSERT_TRUE(formatter_.on_run_started(count, std::nullopt));
    }

    void finish(const runner::TestDescriptor& descriptor, const runner::TestOutcome& outcome,
                std::string output = {}, std::optional<runner::Duration> duration = {}) {
        const runner::FinishedTest test =
            report_fixtures::finished(descriptor, outcome, std::move(output), duration);
        ASSERT_TRUE(formatter_.on_test_started(test));
        ASSERT_TRUE(formatter_.on_test_finished(test, state));
        state.record(test);
    }

    void end() { EXPECT_TRUE(formatter_.on_run_finished(state)); }

    runner::ReportState state;

  private:
    runner::ReportFormatter& formatter_;
};

// The eight names of this program's table, in table order.
inline const std::vector<std::string_view>& suite_names() {
    static const std::vector<std::string_view> names = {
        "deactivate_item_sets_is_active_false",
        "deactivate_nonexistent_item_returns_false",
        "item_image_hint_round_trips_through_upsert",
        "load_all_active_items_returns_only_active",
        "load_recipient_aggregate_excludes_inactive_items",
        "migration_applies_clean_contains_all_phase_tables",
        "repository_conflict_detects_stale_versions",
        "repository_persistence_tests_persist_mixed_mapping_and_partial_data",
    };
    return names;
}

}  // namespace format_test
