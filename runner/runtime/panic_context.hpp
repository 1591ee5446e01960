#pragma once

#include <string>

namespace platform {

// Text that every panic raised on a thread adds to its message while the frame is alive on
// that thread's stack: a test names the case it is checking, and the report says which case
// failed. Frames nest; their text follows the message in the order they were entered.
//
// The thread keeps only a pointer to its innermost frame, so a frame costs no allocation
// until a panic asks it for its text.
class PanicContext {
  public:
    PanicContext() noexcept;
    ~PanicContext();
    PanicContext(const PanicContext&) = delete;
    PanicContext& operator=(const PanicContext&) = delete;

    // Appends this frame's text to a panic's message.
    virtual void describe(std::string& message) const = 0;

  private:
    friend class PanicCatch;
    friend void add_panic_context(std::string& message);

    // Describes the frames from the outermost one to this one.
    void describe_chain(std::string& message) const;

    const PanicContext* outer_;
};

// Appends the text of the current thread's frames, outermost first. A panic raised while a
// frame describes itself gets no context, so that a failing description cannot recurse.
void add_panic_context(std::string& message);

// While one is alive on a thread, the code there is inside a check that catches panics
// itself: a panic raised there writes no report (and leaves the one-time backtrace note for
// a later report), and it takes no text from the frames entered before the catch, which the
// check's own failure would repeat.
class PanicCatch {
  public:
    PanicCatch() noexcept;
    ~PanicCatch();
    PanicCatch(const PanicCatch&) = delete;
    PanicCatch& operator=(const PanicCatch&) = delete;

    static bool active() noexcept;

  private:
    const PanicContext* outer_context_;
};

}  // namespace platform
