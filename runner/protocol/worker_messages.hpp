#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "runner/report/finished_test.hpp"

// The private protocol between a run's coordinator and its worker processes: each message is
// one frame (its length, its kind, its fields), written in one piece on the pipe.
namespace runner::protocol {

// Raised whenever a message changes its fields; both sides of one executable always agree,
// the version guards against a worker started from another build.
inline constexpr std::uint32_t PROTOCOL_VERSION = 1;

// The coordinator's first message: the version, and its process id, which the worker compares
// with its parent's.
struct Hello {
    std::uint32_t version = PROTOCOL_VERSION;
    std::int64_t process_id = 0;
};

// The worker's first message, once it is ready to run tests.
struct Ready {
    std::uint32_t version = PROTOCOL_VERSION;
    std::int64_t process_id = 0;
};

// Run one test: its index in the table both processes hold, its place in the run, and whether
// the run ignores it.
struct RunTest {
    std::uint64_t table_index = 0;
    std::uint64_t sequence = 0;
    bool ignore = false;
};

// No test is left: the worker tears down and ends.
struct Stop {};

// The worker began the test of this sequence number.
struct Began {
    std::uint64_t sequence = 0;
};

// More of what the running test wrote, following what was sent before.
struct OutputGrew {
    std::uint64_t sequence = 0;
    std::string bytes;
};

// A test's record; its `entry` is left null, for the coordinator to fill in.
struct Record {
    FinishedTest finished;
};

using Message = std::variant<Hello, Ready, RunTest, Stop, Began, OutputGrew, Record>;

// The frame of one message.
std::string encode(const Message& message);

// Collects bytes from a pipe and gives back the messages they complete.
class MessageReader {
  public:
    void feed(std::string_view bytes) { pending_.append(bytes); }
    // The next complete message; absent when more bytes are needed; an error when the bytes
    // are no frame of this protocol.
    std::expected<std::optional<Message>, std::string> next();
    // Bytes that no complete message holds yet.
    bool has_partial() const { return consumed_ < pending_.size(); }

  private:
    std::string pending_;
    std::size_t consumed_ = 0;
};

}  // namespace runner::protocol
