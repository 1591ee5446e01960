/*
 * Checks that worker messages survive a round trip through encode and MessageReader, and that
 * malformed or incomplete frames are told apart. The round-trip tests join encoded frames into one
 * string, and read_back returns the messages in order for comparison with what was sent. The last
 * two tests drive a reader directly. They rely on next() having three results: an error, a value
 * holding nothing while a frame is incomplete, and a value holding a message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/protocol/worker_messages.hpp"

namespace runner::protocol {
namespace {

// Feeds the frames a byte at a time and collects every message they complete.
std::vector<Message> read_back(const std::string& frames) {
    MessageReader reader;
    std::vector<Message> messages;
    // Single-byte feeding puts a break at every position in a frame, so the reader has to keep its
    // state across calls to feed.
    for (const char byte : frames) {
        reader.feed(std::string_view(&byte, 1));
        for (;;) {
            auto next = reader.next();
            EXPECT_TRUE(next.has_value()) << next.error();
            // An error and an empty result both end the inner loop; only the error fails the
            // expectation above.
            if (!next || !*next) {
                break;
            }
            messages.push_back(std::move(**next));
        }
    }
    EXPECT_FALSE(reader.has_partial());
    return messages;
}

FinishedTest record_with(TestOutcome outcome) {
    FinishedTest finished;
    finished.sequence = 7;
    finished.ignore = true;
    finished.outcome = std::move(outcome);
    finished.duration = Duration(123456789);
    // The explicit length 8 keeps the zero byte and what follows it; built from the literal alone,
    // the string would end after "out".
    finished.captured_output = std::string("out\0put\n", 8);
    finished.elapsed = Duration(987654321);
    finished.properties = {{"answer", "42"}, {"", "empty name"}};
    return finished;
}

// The index check comes first because std::get throws on a different alternative. Its ASSERT
// leaves only this helper, not the calling test. Ok and TimeLimitFailed have no branch, so for
// them the index is the whole comparison.
void expect_same_outcome(const TestOutcome& read, const TestOutcome& sent) {
    ASSERT_EQ(read.index(), sent.index());
    if (const auto* failed = std::get_if<outcome::Failed>(&sent)) {
        EXPECT_EQ(std::get<outcome::Failed>(read).panic_message, failed->panic_message);
    } else if (const auto* with_message = std::get_if<outcome::FailedWithMessage>(&sent)) {
        EXPECT_EQ(std::get<outcome::FailedWithMessage>(read).message, with_message->message);
    } else if (const auto* ignored = std::get_if<outcome::Ignored>(&sent)) {
        EXPECT_EQ(std::get<outcome::Ignored>(read).at_run_time, ignored->at_run_time);
        EXPECT_EQ(std::get<outcome::Ignored>(read).reason, ignored->reason);
    } else if (const auto* bench = std::get_if<outcome::Bench>(&sent)) {
        const BenchSamples& samples = std::get<outcome::Bench>(read).samples;
        EXPECT_EQ(samples.median, bench->samples.median);
        EXPECT_EQ(samples.deviation, bench->samples.deviation);
        EXPECT_EQ(samples.sum, bench->samples.sum);
        EXPECT_EQ(samples.mb_per_second, bench->samples.mb_per_second);
    }
}

TEST(WorkerProtocol, EveryOutcomeOfARecordComesBackWithAllItsFields) {
    const std::vector<TestOutcome> outcomes = {
        outcome::Ok{},
        outcome::Failed{"the answer was wrong"},
        outcome::FailedWithMessage{"test ran longer than 2 s"},
        outcome::Ignored{true, "no network"},
        outcome::Ignored{true, std::nullopt},
        outcome::Ignored{},
        outcome::Bench{BenchSamples{1.5, 0.25, 16.75, 300}},
        outcome::TimeLimitFailed{},
    };
    std::string frames;
    for (const TestOutcome& sent : outcomes) {
        frames += encode(Record{record_with(sent)});
    }
    const std::vector<Message> messages = read_back(frames);
    // Stops the test on a wrong count, since the loop indexes messages by the positions in
    // outcomes.
    ASSERT_EQ(messages.size(), outcomes.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(i);
        const FinishedTest& read = std::get<Record>(messages[i]).finished;
        const FinishedTest sent = record_with(outcomes[i]);
        EXPECT_EQ(read.entry, nullptr);
        EXPECT_EQ(read.sequence, sent.sequence);
        EXPECT_EQ(read.ignore, sent.ignore);
        EXPECT_EQ(read.duration, sent.duration);
        EXPECT_EQ(read.captured_output, sent.captured_output);
        EXPECT_EQ(read.elapsed, sent.elapsed);
        EXPECT_EQ(read.properties, sent.properties);
        expect_same_outcome(read.outcome, sent.outcome);
    }
}

TEST(WorkerProtocol, TheOtherMessagesComeBackInTheirOrder) {
    // The duration stays unset here, and must come back as absent rather than as zero.
    FinishedTest unmeasured;
    unmeasured.sequence = 3;
    const std::string frames = encode(Hello{PROTOCOL_VERSION, 4242}) + encode(Ready{9, -1}) +
                               encode(RunTest{12, 34, true}) + encode(Began{34}) +
                               encode(OutputGrew{34, "partial line"}) + encode(OutputGrew{34, ""}) +
                               encode(Record{unmeasured}) + encode(Stop{});
    const std::vector<Message> messages = read_back(frames);
    ASSERT_EQ(messages.size(), 8u);
    EXPECT_EQ(std::get<Hello>(messages[0]).version, PROTOCOL_VERSION);
    EXPECT_EQ(std::get<Hello>(messages[0]).process_id, 4242);
    EXPECT_EQ(std::get<Ready>(messages[1]).version, 9u);
    EXPECT_EQ(std::get<Ready>(messages[1]).process_id, -1);
    const auto& run = std::get<RunTest>(messages[2]);
    EXPECT_EQ(run.table_index, 12u);
    EXPECT_EQ(run.sequence, 34u);
    EXPECT_TRUE(run.ignore);
    EXPECT_EQ(std::get<Began>(messages[3]).sequence, 34u);
    EXPECT_EQ(std::get<OutputGrew>(messages[4]).bytes, "partial line");
    EXPECT_EQ(std::get<OutputGrew>(messages[5]).bytes, "");
    EXPECT_FALSE(std::get<Record>(messages[6]).finished.duration.has_value());
    EXPECT_TRUE(std::holds_alternative<Stop>(messages[7]));
}

TEST(WorkerProtocol, BytesThatAreNoFrameOfTheProtocolAreAnError) {
    // The edits below depend on the frame layout: the low byte of the body length is at index 0,
    // the kind at index 8, and the body starts at index 9.
    const std::string began = encode(Began{5});
    // An unknown kind, a body shorter than its fields, and one longer than them.
    std::string unknown_kind = began;
    unknown_kind[8] = 99;
    std::string short_body = began;
    // Length and bytes shrink together, so the frame is complete by its own count. Cutting the
    // bytes alone would only make it partial, which is not an error.
    short_body[0] = 4;
    short_body.resize(began.size() - 4);
    std::string long_body = began;
    long_body[0] = static_cast<char>(began.size() - 9 + 1);
    long_body.push_back('x');
    // A text whose length runs past the frame.
    std::string long_text = encode(OutputGrew{5, "abc"});
    // Skips the 9 bytes before the body and the 8 of the sequence to reach the text's length,
    // which now claims 100 bytes where 3 follow.
    long_text[9 + 8] = 100;
    for (const std::string& bad : {unknown_kind, short_body, long_body, long_text}) {
        MessageReader reader;
        reader.feed(bad);
        EXPECT_FALSE(reader.next().has_value());
    }
}

TEST(WorkerProtocol, APartialFrameWaitsForTheRest) {
    // A text of 100000 bytes also needs a length that does not fit in 16 bits.
    const std::string frame = encode(OutputGrew{1, std::string(100000, 'x')});
    MessageReader reader;
    reader.feed(std::string_view(frame).substr(0, frame.size() - 1));
    auto none = reader.next();
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
    EXPECT_TRUE(reader.has_partial());
    reader.feed(std::string_view(frame).substr(frame.size() - 1));
    auto one = reader.next();
    ASSERT_TRUE(one.has_value() && one->has_value());
    EXPECT_EQ(std::get<OutputGrew>(**one).bytes.size(), 100000u);
}

}  // namespace
}  // namespace runner::protocol
