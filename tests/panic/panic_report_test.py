"""The panic report of the platform, as a user sees it on standard error."""

import re
import unittest

import e2e

SOURCE = "tests/panic/panic_fixture.cpp"


def location_of(call, callee):
    """Where the fixture's `call` of `callee` reports itself."""
    with open(__file__.replace("panic_report_test.py", "panic_fixture.cpp")) as source:
        for number, line in enumerate(source, 1):
            column = line.find(call)
            if column >= 0:
                return f"{SOURCE}:{number}:{e2e.call_column(column + 1, callee)}"
    raise AssertionError(call)


NOTE = b"note: set the environment variable RUNNER_BACKTRACE=1 to print a backtrace with each panic report\n"


def report(thread, location, message):
    return f"\nthread '{thread}' ({{id}}) panicked at {location}:\n{message}\n".encode()


class PanicReport(unittest.TestCase):
    def setUp(self):
        self.in_helper = location_of("platform::panic(message);", "platform::panic")
        self.fatal = location_of("platform::fatal_panic(\"fatal message\")",
                                 "platform::fatal_panic")

    def test_reports_with_the_note_after_the_first_only(self):
        for backtrace in (None, "0"):
            env = {} if backtrace is None else {"RUNNER_BACKTRACE": backtrace}
            done = e2e.run("panic_fixture", env=env)
            self.assertEqual(done.status, 101)
            self.assertEqual(done.stdout, b"")
            expected = (report("main", self.in_helper, "first") + NOTE
                        + report("main", self.in_helper, "second")
                        + report("<unnamed>", self.in_helper, "third")
                        + report("a_thread_name_longer_than_fifteen_bytes", self.in_helper, "fourth")
                        + report("main", self.fatal, "fatal message"))
            self.assertEqual(e2e.normalize(done.stderr), expected)

    def test_thread_ids_are_the_system_ids(self):
        done = e2e.run("panic_fixture")
        ids = re.findall(rb"\((\d+)\) panicked", done.stderr)
        self.assertEqual(len(ids), 5)
        self.assertEqual(ids[0], ids[1])  # the main thread
        self.assertNotEqual(ids[0], ids[2])

    def test_backtrace_after_every_report_when_switched_on(self):
        done = e2e.run("panic_fixture", env={"RUNNER_BACKTRACE": "1"})
        self.assertEqual(done.status, 101)
        self.assertNotIn(b"note:", done.stderr)
        blocks = e2e.normalize(done.stderr).split(b"\nthread '")[1:]
        self.assertEqual(len(blocks), 5)
        for block in blocks:
            self.assertIn(b"stack backtrace:\n", block)


if __name__ == "__main__":
    unittest.main()
