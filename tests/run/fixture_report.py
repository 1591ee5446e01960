"""The reports that the runner fixture's tests produce, built from the fixture's source."""

import e2e

SOURCE = "tests/run/fixture/runner_fixture.cpp"
NOTE = e2e.BACKTRACE_NOTE

# The table of the fixture, in its order: name, should_panic, result word of a default run.
TESTS = [
    ("fails_by_panic", False, "FAILED"),
    ("fails_with_returned_text", False, "FAILED"),
    ("ignored_plain", False, "ignored"),
    ("ignored_with_message", False, 'ignored, waits for "the fix"\nsee issue 7'),
    ("passes", False, "ok"),
    ("prints_then_passes", False, "ok"),
    ("should_panic_expected_matches", True, "ok"),
    ("should_panic_expected_mismatch", True, "FAILED"),
    ("should_panic_non_text_value", True, "FAILED"),
    ("should_panic_passes", True, "ok"),
    ("should_panic_without_panic", True, "FAILED"),
    ("sleeps_30ms", False, "ok"),
    ("thread_panics_after_printing", False, "FAILED"),
]
NAMES = [name for name, _, _ in TESTS]
SHOULD_PANIC = {name for name, should_panic, _ in TESTS if should_panic}
IGNORE_MESSAGE = 'waits for "the fix"\nsee issue 7'


def panic_location(message):
    """Where the fixture's call platform::panic(message) reports itself."""
    return e2e.call_position(SOURCE, f'platform::panic("{message}")', "platform::panic").decode()


def test_position(name):
    line, column = e2e.source_place(SOURCE, f"TC({name}", nth=0)
    return f"{SOURCE}:{line}:{column + len('TC(')}"


def panic_report(thread, message):
    return e2e.panic_report(thread, panic_location(message), message)


def exception_report(thread, type_name):
    """What a test thread ended by an exception other than a panic shows in its output."""
    return f"\nthread '{thread}' ({{id}}) ended by an exception of type `{type_name}`\n".encode()


def name_part(name, ignored=False):
    if name in SHOULD_PANIC and not ignored:
        return f"test {name} - should panic ... "
    return f"test {name} ... "


def result_line(name, word, ignored=False):
    return (name_part(name, ignored) + word + "\n").encode()


# The captured output of each failing test of a default run, without the backtrace note.
MISMATCH_NOTE = ('note: panic did not contain expected string\n'
                 '      panic message: "a boom happened"\n'
                 ' expected substring: "other"').encode()
FAILURE_OUTPUT = {
    "fails_by_panic": panic_report("fails_by_panic", "the answer was wrong"),
    "fails_with_returned_text": b"",
    "should_panic_expected_mismatch":
        panic_report("should_panic_expected_mismatch", "a boom happened") + MISMATCH_NOTE,
    "should_panic_non_text_value": (exception_report("should_panic_non_text_value", "int")
                                    + b"note: expected panic with string value,\n"
                                    b" found non-string value: `int`\n"
                                    b'     expected substring: "text"'),
    "should_panic_without_panic":
        f"note: test did not panic as expected at {test_position('should_panic_without_panic')}".encode(),
    "thread_panics_after_printing": (b"helper is about to fail\n"
                                     + panic_report("helper", "helper thread failed")
                                     + panic_report("thread_panics_after_printing",
                                                    "the helper thread panicked")),
}


def section(header, entries):
    """A section of the pretty report over (name, captured output) pairs in arrival order."""
    blocks = b"".join(b"---- " + name.encode() + b" stdout ----\n" + output + b"\n"
                      for name, output in entries if output)
    text = b"\n" + header + b":\n"
    if blocks:
        text += b"\n" + blocks
    text += b"\n" + header + b":\n"
    return text + b"".join(b"    " + name.encode() + b"\n" for name, _ in sorted(entries))


def summary(passed, failed, ignored, filtered_out=0):
    word = b"ok" if failed == 0 else b"FAILED"
    return (b"\ntest result: " + word + f". {passed} passed; {failed} failed; {ignored} ignored; "
            f"0 measured; {filtered_out} filtered out; finished in {{time}}\n\n".encode())


def running(count, seed=None):
    noun = "test" if count == 1 else "tests"
    note = f" (shuffle seed: {seed})" if seed is not None else ""
    return f"\nrunning {count} {noun}{note}\n".encode()
