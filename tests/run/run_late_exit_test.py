"""An exit from a thread whose test has ended, while another test runs, on the built late-exit
fixture: the run ends as any exit during tests ends it, but the error names the thread, not
the test that happens to be running, and that test is reported as cut short."""

import json
import os
import tempfile
import unittest

import e2e
from run_hard_ends_test import DECLARATION, running, sanitizer_options

FIXTURE = "runner_late_exit_fixture"
FORMAT = ["-Z", "unstable-options", "--format"]
UNSTABLE = {"RUNNER_UNSTABLE": "1"}
BY_EXIT = (b"error: a thread that no running test owns ended the process with status 0; "
           b"tests still running: slow_ok\n")
BY_QUICK_EXIT = (b"error: a thread that no running test owns ended the process; "
                 b"tests still running: slow_ok\n")
OUTPUT = b"slow_ok wrote this\n"


def run(*args, env=None):
    options = sanitizer_options()
    # The hard end leaves the run's launcher threads unjoined, as every exit while tests run does.
    options["TSAN_OPTIONS"] += ":report_thread_leaks=0"
    return e2e.run(FIXTURE, list(args), env={**options, **UNSTABLE, **(env or {})}, timeout=60)


def json_events(output):
    """Every line parsed, so that a line that is no JSON fails the test."""
    return [json.loads(line) for line in output.decode().splitlines()]


class ExitFromAThreadOfAnEndedTest(unittest.TestCase):
    def test_every_format_names_the_thread_and_reports_the_running_test_as_cut_short(self):
        # Standard output and standard error by format and test threads.
        cases = [
            ("pretty", "1", running(2) + b"test exits_after_its_test ... ok\n"
             b"test slow_ok ... " + OUTPUT, BY_EXIT),
            ("pretty", "8", running(2) + b"test exits_after_its_test ... ok\n" + OUTPUT, BY_EXIT),
            ("terse", "1", running(2) + b"." + OUTPUT, BY_EXIT),
            ("terse", "8", running(2) + b"." + OUTPUT, BY_EXIT),
            ("junit", "1", DECLARATION, OUTPUT + BY_EXIT),
            ("junit", "8", DECLARATION, OUTPUT + BY_EXIT),
        ]
        for format_name, threads, stdout, stderr in cases:
            with self.subTest(format=format_name, threads=threads):
                e2e.assert_ended(self, run(*FORMAT, format_name, "--test-threads", threads,
                                           "--exact", "exits_after_its_test", "slow_ok"),
                                 status=101, stdout=stdout, stderr=stderr)

    def test_json_ends_with_the_failed_event_of_the_running_test(self):
        for threads in ("1", "8"):
            with self.subTest(threads=threads):
                done = e2e.assert_ended(
                    self, run(*FORMAT, "json", "--test-threads", threads, "--exact",
                              "exits_after_its_test", "slow_ok"), status=101, stderr=BY_EXIT)
                events = json_events(done.stdout)
                # At 8 threads the second test starts before the first one's event.
                self.assertCountEqual(events[:4], [
                    {"type": "suite", "event": "started", "test_count": 2},
                    {"type": "test", "event": "started", "name": "exits_after_its_test"},
                    {"type": "test", "name": "exits_after_its_test", "event": "ok"},
                    {"type": "test", "event": "started", "name": "slow_ok"}])
                self.assertEqual(events[4:], [
                    {"type": "test", "name": "slow_ok", "event": "failed",
                     "stdout": OUTPUT.decode()}])

    def test_quick_exit_names_the_thread_without_a_status(self):
        for threads in ("1", "8"):
            with self.subTest(threads=threads):
                e2e.assert_ended(self, run("--test-threads", threads, "--exact",
                                           "quick_exits_after_its_test", "slow_ok"),
                                 status=101, stderr=BY_QUICK_EXIT)

    def test_the_junit_file_gives_the_thread_as_the_error_of_the_running_test(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "test.xml")
            for threads in ("1", "8"):
                with self.subTest(threads=threads):
                    e2e.assert_ended(self, run("--test-threads", threads, "--exact",
                                               "exits_after_its_test", "slow_ok",
                                               env={"XML_OUTPUT_FILE": path}),
                                     status=101, stderr=BY_EXIT)
                    suite = e2e.xml_root(self, path).find("testsuite")
                    cases = {case.get("name"): case for case in suite.iter("testcase")}
                    self.assertEqual(sorted(cases), ["exits_after_its_test", "slow_ok"])
                    self.assertIsNone(cases["exits_after_its_test"].find("error"))
                    self.assertEqual(cases["slow_ok"].find("error").get("message"),
                                     "a thread that no running test owns ended the process "
                                     "with status 0")
                    self.assertEqual((suite.get("tests"), suite.get("errors")), ("2", "1"))


if __name__ == "__main__":
    unittest.main()
