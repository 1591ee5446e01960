"""The panic report of the platform, as a user sees it on standard error."""

import re
import unittest

import e2e

SOURCE = "tests/panic/panic_fixture.cpp"


NOTE = e2e.BACKTRACE_NOTE


class PanicReport(unittest.TestCase):
    def setUp(self):
        self.in_helper = e2e.call_position(SOURCE, "platform::panic(message);", "platform::panic")
        self.fatal = e2e.call_position(SOURCE, "platform::fatal_panic(\"fatal message\")",
                                       "platform::fatal_panic")

    def test_reports_with_the_note_after_the_first_only(self):
        for backtrace in (None, "0"):
            env = {} if backtrace is None else {"RUNNER_BACKTRACE": backtrace}
            report = e2e.panic_report
            e2e.checked_run(self, "panic_fixture", env=env, status=101, stdout=b"",
                            stderr=report("main", self.in_helper, "first") + NOTE
                            + report("main", self.in_helper, "second")
                            + report("<unnamed>", self.in_helper, "third")
                            + report("a_thread_name_longer_than_fifteen_bytes", self.in_helper,
                                     "fourth")
                            + report("main", self.fatal, "fatal message"))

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
