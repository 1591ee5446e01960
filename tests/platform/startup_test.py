"""The platform's start-up and its ends of a process, as a user of the program sees them."""

import os
import re
import signal
import unittest

import e2e

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
NOTE = e2e.BACKTRACE_NOTE
TEST_THREAD = "a_test_thread_with_a_long_name"


def locations_of(path, marker, callee):
    """Every "{path}:{line}:{column}" of a call of `callee` that starts with `marker`, with the
    column that the call reports."""
    found = []
    with open(os.path.join(ROOT, path)) as source:
        for number, line in enumerate(source, 1):
            column = line.find(marker)
            if column >= 0:
                found.append(f"{path}:{number}:{e2e.call_column(column + 1, callee)}")
    if not found:
        raise AssertionError(marker)
    return found


FATAL_CALL = ("fatal_panic(", "fatal_panic")
CURRENT = ("std::source_location::current()", "std::source_location::current")
FIXTURE = "tests/platform/startup_fixture.cpp"


class StartUp(unittest.TestCase):
    def test_runs_the_routine_with_the_arguments_as_bytes_and_ends_with_status_0(self):
        program = os.path.join(e2e.BIN_DIR, "startup_fixture").encode()
        e2e.checked_run(self, "startup_fixture", ["print", b"caf\xc3\xa9", b"\xff\xfe", ""],
                        status=0,
                        stdout=b"out main\n[" + program + b"][print][caf\xc3\xa9][\xff\xfe][]",
                        stderr=b"err\nlog\n")

    def test_panic_of_the_routine_is_reported_once_and_ends_with_status_101(self):
        where = locations_of(FIXTURE, 'platform::panic("main routine panicked")',
                             "platform::panic")[0]
        e2e.checked_run(self, "startup_fixture", ["panic"], status=101, stdout=b"before\n",
                        stderr=e2e.panic_report("main", where, "main routine panicked") + NOTE)

    def test_other_exceptions_of_the_routine_are_reported_as_a_panic_of_main(self):
        standard, unknown = locations_of("runner/hard_end/startup.cpp", *FATAL_CALL)
        for scene, where, message in (
                ("exception", standard, "a runtime error"),
                ("unknown", unknown, "the main routine ended by an exception of unknown type")):
            with self.subTest(scene):
                e2e.checked_run(self, "startup_fixture", [scene], status=101, stdout=b"",
                                stderr=e2e.panic_report("main", where, message) + NOTE)

    def test_min_stack_variable_is_read_once(self):
        for value, expected in ((None, b"2097152"), ("4194304", b"4194304"), ("+65536", b"65536"),
                                ("abc", b"2097152"), ("", b"2097152"), ("-1", b"2097152")):
            with self.subTest(value=value):
                env = {} if value is None else {"RUNNER_MIN_STACK": value}
                done = e2e.run("startup_fixture", ["min-stack"], env=env)
                self.assertEqual(done.status, 0)
                self.assertEqual(done.stdout, expected + b"\n" + expected + b"\n")


class CannotUnwind(unittest.TestCase):
    def setUp(self):
        self.panicked_at = locations_of(FIXTURE, 'platform::panic("cannot unwind")',
                                        "platform::panic")[0]
        self.terminated_at = locations_of("runner/hard_end/termination.cpp", *CURRENT)[0]

    def test_captured_output_goes_to_stdout_before_the_report(self):
        done = e2e.checked_run(
            self, "startup_fixture", ["terminate-captured"], status=-signal.SIGABRT,
            stdout=b"printed by the test\nerror line of the test\n"
            + e2e.panic_report(TEST_THREAD, self.panicked_at, "cannot unwind") + NOTE,
            stderr=e2e.panic_report(TEST_THREAD, self.terminated_at,
                                    "panic in a function that cannot unwind"))
        ids = re.findall(rb"\((\d+)\) panicked", done.stdout + done.stderr)
        self.assertEqual(len(set(ids)), 1)

    def test_without_capture_both_reports_go_to_stderr(self):
        e2e.checked_run(self, "startup_fixture", ["terminate-uncaptured"], status=-signal.SIGABRT,
                        stdout=b"printed by the test\n",
                        stderr=b"error line of the test\n"
                        + e2e.panic_report(TEST_THREAD, self.panicked_at, "cannot unwind") + NOTE
                        + e2e.panic_report(TEST_THREAD, self.terminated_at,
                                           "panic in a function that cannot unwind"))

    def test_other_ends_name_their_cause(self):
        for scene, message in (
                ("terminate-exception", "exception in a function that cannot unwind: not a panic"),
                ("terminate-directly", "the program was terminated without an exception in flight")):
            with self.subTest(scene):
                e2e.checked_run(self, "startup_fixture", [scene], status=-signal.SIGABRT,
                                stdout=b"",
                                stderr=e2e.panic_report("main", self.terminated_at, message) + NOTE)


if __name__ == "__main__":
    unittest.main()
