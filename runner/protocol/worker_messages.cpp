/*
 * Turns messages into byte frames and back. Encoding collects the fields in a body, then puts the
 * body's length and a kind byte before it. Decoding cuts a whole frame out of the reader's buffer
 * and lets the kind choose which fields to read. The fields carry no names or types, so the
 * writing and reading functions must keep the same order. A body that is too short is noted by the
 * Decoder and becomes an error at the end, in next().
 */
#include "runner/protocol/worker_messages.hpp"

#include <bit>
#include <cstring>
#include <utility>

namespace runner::protocol {
namespace {

// Every number is sent little-endian, in 8 bytes.
class Encoder {
  public:
    // Shifting, rather than copying memory, gives the same bytes on any host: 258 goes out as 2, 1
    // and six zeros.
    void number(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            out_.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        }
    }
    void signed_number(std::int64_t value) { number(static_cast<std::uint64_t>(value)); }
    void real(double value) { number(std::bit_cast<std::uint64_t>(value)); }
    void flag(bool value) { out_.push_back(value ? '\1' : '\0'); }
    // The length goes first, so the bytes may hold anything, zeros included; "ab" takes 8 + 2
    // bytes.
    void text(std::string_view value) {
        number(value.size());
        out_.append(value);
    }
    // The flag keeps an absent text (1 byte) apart from an empty one (9 bytes).
    void optional_text(const std::optional<std::string>& value) {
        flag(value.has_value());
        if (value) {
            text(*value);
        }
    }
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// Reads the fields back; any read past the end marks the frame bad.
class Decoder {
  public:
    explicit Decoder(std::string_view in) : in_(in) {}

    std::uint64_t number() {
        // at_ never passes the end, so the subtraction cannot wrap. A failed read gives 0 and
        // leaves the position alone; bad_ is never cleared, so callers may read on and check
        // later.
        if (in_.size() - at_ < 8) {
            bad_ = true;
            return 0;
        }
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i) {
            // Without the step through unsigned char, a byte of 0x80 or more could be
            // sign-extended and set all the higher bits.
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_ + i]))
                     << (8 * i);
        }
        at_ += 8;
        return value;
    }
    std::int64_t signed_number() { return static_cast<std::int64_t>(number()); }
    double real() { return std::bit_cast<double>(number()); }
    bool flag() {
        if (at_ >= in_.size()) {
            bad_ = true;
            return false;
        }
        return in_[at_++] != '\0';
    }
    std::string text() {
        const std::uint64_t size = number();
        // Comparing with what is left, rather than adding size to at_, cannot overflow, and a
        // damaged length is refused before memory is taken for it.
        if (bad_ || size > in_.size() - at_) {
            bad_ = true;
            return {};
        }
        std::string value(in_.substr(at_, size));
        at_ += size;
        return value;
    }
    std::optional<std::string> optional_text() {
        if (!flag()) {
            return std::nullopt;
        }
        return text();
    }
    bool bad() const { return bad_; }
    // True when every field was there and nothing follows them.
    bool complete() const { return !bad_ && at_ == in_.size(); }

  private:
    std::string_view in_;
    std::size_t at_ = 0;
    bool bad_ = false;
};

// These values travel in the frame, from 1 (hello) to 7 (record); a new one in the middle shifts
// those after it.
enum class Kind : unsigned char { hello = 1, ready, run_test, stop, began, output_grew, record };

enum class OutcomeKind : unsigned char {
    ok,
    failed,
    failed_with_message,
    ignored,
    bench,
    time_limit
};

void encode_outcome(Encoder& out, const TestOutcome& outcome) {
    visit_outcome(
        outcome, [&](const outcome::Ok&) { out.number(std::to_underlying(OutcomeKind::ok)); },
        [&](const outcome::Failed& failed) {
            out.number(std::to_underlying(OutcomeKind::failed));
            out.text(failed.panic_message);
        },
        [&](const outcome::FailedWithMessage& failed) {
            out.number(std::to_underlying(OutcomeKind::failed_with_message));
            out.text(failed.message);
        },
        [&](const outcome::Ignored& ignored) {
            out.number(std::to_underlying(OutcomeKind::ignored));
            out.flag(ignored.at_run_time);
            out.optional_text(ignored.reason);
        },
        [&](const outcome::Bench& bench) {
            out.number(std::to_underlying(OutcomeKind::bench));
            out.real(bench.samples.median);
            out.real(bench.samples.deviation);
            out.real(bench.samples.sum);
            out.number(bench.samples.mb_per_second);
        },
        [&](const outcome::TimeLimitFailed&) {
            out.number(std::to_underlying(OutcomeKind::time_limit));
        });
}

// A number cut off by the end of the body reads as 0, which is `ok`, so the result means nothing
// until the Decoder has been found complete.
std::optional<TestOutcome> decode_outcome(Decoder& in) {
    switch (static_cast<OutcomeKind>(in.number())) {
        case OutcomeKind::ok:
            return outcome::Ok{};
        case OutcomeKind::failed:
            return outcome::Failed{in.text()};
        case OutcomeKind::failed_with_message:
            return outcome::FailedWithMessage{in.text()};
        case OutcomeKind::ignored: {
            outcome::Ignored ignored;
            ignored.at_run_time = in.flag();
            ignored.reason = in.optional_text();
            return ignored;
        }
        case OutcomeKind::bench: {
            BenchSamples samples;
            samples.median = in.real();
            samples.deviation = in.real();
            samples.sum = in.real();
            samples.mb_per_second = in.number();
            return outcome::Bench{samples};
        }
        case OutcomeKind::time_limit:
            return outcome::TimeLimitFailed{};
    }
    return std::nullopt;
}

void encode_record(Encoder& out, const FinishedTest& finished) {
    out.number(finished.sequence);
    out.flag(finished.ignore);
    encode_outcome(out, finished.outcome);
    // The count follows only when the flag is set, and decode_record tests the same flag before
    // reading it.
    out.flag(finished.duration.has_value());
    if (finished.duration) {
        out.signed_number(finished.duration->count());
    }
    out.text(finished.captured_output);
    out.signed_number(finished.elapsed.count());
    out.number(finished.properties.size());
    for (const auto& [name, value] : finished.properties) {
        out.text(name);
        out.text(value);
    }
}

std::optional<FinishedTest> decode_record(Decoder& in) {
    FinishedTest finished;
    finished.sequence = in.number();
    finished.ignore = in.flag();
    std::optional<TestOutcome> outcome = decode_outcome(in);
    if (!outcome) {
        return std::nullopt;
    }
    finished.outcome = std::move(*outcome);
    if (in.flag()) {
        finished.duration = Duration(in.signed_number());
    }
    finished.captured_output = in.text();
    finished.elapsed = Duration(in.signed_number());
    const std::uint64_t properties = in.number();
    // The count comes from the bytes and may be far larger than the body could hold; bad() ends
    // the loop at the first pair that is not there.
    for (std::uint64_t i = 0; i < properties && !in.bad(); ++i) {
        // Separate statements fix the order of the reads; as arguments of one call they could be
        // evaluated in either order, swapping name and value.
        std::string name = in.text();
        std::string value = in.text();
        finished.properties.emplace_back(std::move(name), std::move(value));
    }
    return finished;
}

std::optional<Message> decode_body(Kind kind, Decoder& in) {
    switch (kind) {
        case Kind::hello: {
            Hello hello;
            hello.version = static_cast<std::uint32_t>(in.number());
            hello.process_id = in.signed_number();
            return hello;
        }
        case Kind::ready: {
            Ready ready;
            ready.version = static_cast<std::uint32_t>(in.number());
            ready.process_id = in.signed_number();
            return ready;
        }
        case Kind::run_test: {
            RunTest run;
            run.table_index = in.number();
            run.sequence = in.number();
            run.ignore = in.flag();
            return run;
        }
        // Stop has no fields, so its frame is the header alone, and next() refuses one with a
        // body.
        case Kind::stop:
            return Stop{};
        case Kind::began:
            return Began{in.number()};
        case Kind::output_grew: {
            OutputGrew grew;
            grew.sequence = in.number();
            grew.bytes = in.text();
            return grew;
        }
        case Kind::record: {
            std::optional<FinishedTest> finished = decode_record(in);
            if (!finished) {
                return std::nullopt;
            }
            return Record{std::move(*finished)};
        }
    }
    return std::nullopt;
}

// Eight bytes of length and one of kind; the length counts neither.
constexpr std::size_t HEADER_SIZE = 9;

}  // namespace

std::string encode(const Message& message) {
    Encoder body;
    const Kind kind = std::visit(
        [&](const auto& fields) -> Kind {
            using Fields = std::decay_t<decltype(fields)>;
            if constexpr (std::is_same_v<Fields, Hello> || std::is_same_v<Fields, Ready>) {
                body.number(fields.version);
                body.signed_number(fields.process_id);
                return std::is_same_v<Fields, Hello> ? Kind::hello : Kind::ready;
            } else if constexpr (std::is_same_v<Fields, RunTest>) {
                body.number(fields.table_index);
                body.number(fields.sequence);
                body.flag(fields.ignore);
                return Kind::run_test;
            } else if constexpr (std::is_same_v<Fields, Stop>) {
                return Kind::stop;
            } else if constexpr (std::is_same_v<Fields, Began>) {
                body.number(fields.sequence);
                return Kind::began;
            } else if constexpr (std::is_same_v<Fields, OutputGrew>) {
                body.number(fields.sequence);
                body.text(fields.bytes);
                return Kind::output_grew;
            } else {
                encode_record(body, fields.finished);
                return Kind::record;
            }
        },
        message);
    // The length is known only once the body is complete. A Began frame is 17 bytes: the length 8,
    // the kind 5 and the 8-byte sequence.
    const std::string fields = body.take();
    Encoder frame;
    frame.number(fields.size());
    std::string framed = frame.take();
    framed.push_back(static_cast<char>(kind));
    framed += fields;
    return framed;
}

// Gives at most one message a call, so a caller repeats it to empty the buffer. An incomplete
// frame leaves consumed_ unmoved, and a later call starts again at the same header.
std::expected<std::optional<Message>, std::string> MessageReader::next() {
    const std::string_view rest = std::string_view(pending_).substr(consumed_);
    if (rest.size() < HEADER_SIZE) {
        return std::nullopt;
    }
    Decoder header(rest.substr(0, 8));
    const std::uint64_t size = header.number();
    // The check above keeps this subtraction from wrapping; size + HEADER_SIZE could wrap for a
    // damaged length.
    if (size > rest.size() - HEADER_SIZE) {
        return std::nullopt;
    }
    const auto kind = static_cast<Kind>(rest[8]);
    Decoder body(rest.substr(HEADER_SIZE, size));
    std::optional<Message> message = decode_body(kind, body);
    // Fields that are missing and bytes left over are both refused. consumed_ stays before the bad
    // frame, so another call fails on it again.
    if (!message || !body.complete()) {
        return std::unexpected("a malformed message of kind " +
                               std::to_string(static_cast<unsigned>(kind)));
    }
    consumed_ += HEADER_SIZE + size;
    // Consumed bytes are dropped once they are most of the buffer.
    if (consumed_ > 65536 && consumed_ * 2 > pending_.size()) {
        // Erasing moves the bytes that remain, so it waits until they are fewer than those
        // dropped: 70,000 consumed of 100,000 moves 30,000. `rest` and both Decoders view this
        // buffer and must not be used afterwards; the message holds its own strings.
        pending_.erase(0, consumed_);
        consumed_ = 0;
    }
    return message;
}

}  // namespace runner::protocol
