/*
 * Carries the outcome of a check together with its explanation. Message collects streamed values
 * in a string stream, and AssertionResult pairs a success flag with plain text. Each value
 * streamed into an AssertionResult goes through a temporary Message, so both types format values
 * alike. The result converts to bool explicitly, which lets it stand as the condition of an `if`.
 */
#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

// The result of an assertion and the message streamed into one.
namespace testing {

class Message {
  public:
    Message() = default;
    // A string stream can't be copied, so the copy starts a new one from the text so far.
    // Formatting flags set on the original are not carried over.
    Message(const Message& other) { stream_ << other.GetString(); }
    Message& operator=(const Message&) = delete;

    template <typename T>
    Message& operator<<(const T& value) {
        if constexpr (std::is_pointer_v<T>) {
            // Streaming a null char pointer is undefined, so null pointers are written as
            // "(null)".
            if (value == nullptr) {
                stream_ << "(null)";
                return *this;
            }
        }
        stream_ << value;
        return *this;
    }
    // std::endl is itself a template, so the general operator can't deduce a type from it; this
    // overload names the exact function type.
    Message& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        stream_ << manipulator;
        return *this;
    }

    std::string GetString() const { return stream_.str(); }

  private:
    std::ostringstream stream_;
};

// A message streams as its text, so that one message may be built from another
// (`SCOPED_TRACE(Message() << ...)`) or printed.
inline std::ostream& operator<<(std::ostream& out, const Message& message) {
    return out << message.GetString();
}

class AssertionResult {
  public:
    AssertionResult(const AssertionResult& other)
        : success_(other.success_), message_(other.message_) {}
    // Taking the argument by value makes the copy before anything changes here, so self-assignment
    // works.
    AssertionResult& operator=(AssertionResult other) {
        success_ = other.success_;
        message_ = std::move(other.message_);
        return *this;
    }
    // From anything that converts to bool, but not through a pointer's conversion.
    template <typename T, typename = std::enable_if_t<!std::is_convertible_v<T, AssertionResult>>>
    explicit AssertionResult(const T& success) : success_(static_cast<bool>(success)) {}

    explicit operator bool() const { return success_; }
    // Flips the outcome but keeps the message, so the explanation remains available when a result
    // is negated.
    AssertionResult operator!() const {
        AssertionResult negated(!success_);
        negated.message_ = message_;
        return negated;
    }

    // The pointer is valid while this result lives and nothing more is streamed into it.
    const char* message() const { return message_.c_str(); }
    const char* failure_message() const { return message(); }

    template <typename T>
    AssertionResult& operator<<(const T& value) {
        // A new Message for each value means formatting doesn't last from one << to the next:
        // after `<< std::hex`, the value 255 is still appended as "255".
        Message part;
        part << value;
        message_ += part.GetString();
        return *this;
    }
    AssertionResult& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
        Message part;
        part << manipulator;
        message_ += part.GetString();
        return *this;
    }

  private:
    bool success_ = false;
    std::string message_;
};

inline AssertionResult AssertionSuccess() {
    return AssertionResult(true);
}

inline AssertionResult AssertionFailure() {
    return AssertionResult(false);
}

// Copies the text of the message, so the result doesn't depend on the message afterwards.
inline AssertionResult AssertionFailure(const Message& message) {
    return AssertionFailure() << message.GetString();
}

}  // namespace testing
