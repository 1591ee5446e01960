/*
 * Stands in for a real output in tests: the bytes of each accepted write are copied, so they
 * outlive the view passed in, and can be read back singly or joined.
 */
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/format/writer.hpp"

namespace json_junit_test {

// Keeps every write as its own piece; optionally fails from a given write on, as a closed pipe
// would.
class RecordingWriter final : public runner::Writer {
  public:
    RecordingWriter() = default;
    explicit RecordingWriter(std::size_t failing_write) : failing_write_(failing_write) {}

    runner::IoResult write(std::string_view bytes) override {
        // With a limit of 4, attempts 0 to 3 are stored and later ones fail without storing
        // anything. Attempts are counted only when a limit is set.
        if (failing_write_ && attempts_++ >= *failing_write_) {
            return std::unexpected(runner::IoError::from_errno(32));
        }
        pieces_.emplace_back(bytes);
        return {};
    }
    runner::IoResult flush() override { return {}; }

    const std::vector<std::string>& pieces() const { return pieces_; }
    std::string text() const {
        std::string all;
        for (const auto& piece : pieces_) {
            all += piece;
        }
        return all;
    }
    // The attempt count stays, so a writer that has begun to fail goes on failing.
    void clear() { pieces_.clear(); }

  private:
    std::optional<std::size_t> failing_write_;
    std::size_t attempts_ = 0;
    std::vector<std::string> pieces_;
};

}  // namespace json_junit_test
