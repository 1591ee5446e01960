"""Tests that skip themselves at run time, run as a user would: ignored with their reason in
every format, counted as ignored, and failed when an expectation failed before the skip."""

import json
import os
import tempfile
import unittest

import e2e

PROGRAM = "skip_program"
UNSTABLE = {"RUNNER_UNSTABLE": "1"}
SOURCE = "tests/skip/skip_program.cpp"
EXPECTATION_PLACE = e2e.source_position(SOURCE, "EXPECT_EQ(1 + 1, 3);")
# What the failed check on the thread that a test started left in its test's output.
THREAD_FAILURE = (b"---- a_failed_check_on_its_thread_before_it_fails_the_test stdout ----\n"
                  + e2e.panic_report("a_failed_check_on_its_thread_before_it_fails_the_test",
                                     e2e.source_position(SOURCE, "CHECK_EQ(2 + 2, 5);"),
                                     "assertion `left == right` failed\n  left: 4\n right: 5"))


class SkipProgram(unittest.TestCase):
    def test_the_whole_pretty_report(self):
        e2e.checked_run(self, PROGRAM, ["--test-threads", "1"], status=101,
                        stdout=b"\nrunning 8 tests\n"
                               b"test a_caught_skip_does_not_end_the_test ... ok\n"
                               b"test a_failed_check_on_its_thread_before_it_fails_the_test ... "
                               b"FAILED\n"
                               b"test a_failed_expectation_before_it_fails_the_test ... FAILED\n"
                               b"test from_a_function_it_calls ... ignored, no device here\n"
                               b"test no_handler_for_std_exception_catches_it ... ignored, "
                               b"not an exception\n"
                               b"test through_the_throw_checks ... ignored, through three "
                               b"checks\n"
                               b"test with_a_reason ... ignored, needs a server\n"
                               b"test without_a_reason ... ignored\n"
                               b"\nfailures:\n\n"
                               + THREAD_FAILURE + e2e.BACKTRACE_NOTE + b"\n"
                               b"---- a_failed_expectation_before_it_fails_the_test stdout ----\n"
                               b"\nthread 'a_failed_expectation_before_it_fails_the_test' ({id}) "
                               b"failed a check at " + EXPECTATION_PLACE + b":\n"
                               b"assertion `left == right` failed\n  left: 2\n right: 3\n"
                               b"\n\nfailures:\n"
                               b"    a_failed_check_on_its_thread_before_it_fails_the_test\n"
                               b"    a_failed_expectation_before_it_fails_the_test\n"
                               b"\ntest result: FAILED. 1 passed; 2 failed; 5 ignored; "
                               b"0 measured; 0 filtered out; finished in {time}\n\n")

    def test_a_failure_on_a_thread_it_started_outweighs_a_later_skip(self):
        name = "a_failed_check_on_its_thread_before_it_fails_the_test"
        with self.subTest("pretty"):
            e2e.checked_run(self, PROGRAM, ["--exact", name], status=101,
                            stdout=b"\nrunning 1 test\n"
                                   b"test " + name.encode() + b" ... FAILED\n"
                                   b"\nfailures:\n\n" + THREAD_FAILURE + e2e.BACKTRACE_NOTE
                                   + b"\n\nfailures:\n    " + name.encode() + b"\n"
                                   b"\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; "
                                   b"0 measured; 7 filtered out; finished in {time}\n\n")
        with self.subTest("json"):
            done = e2e.checked_run(self, PROGRAM, ["-Z", "unstable-options", "--format", "json",
                                                   "--exact", name], env=UNSTABLE, status=101)
            events = [json.loads(line) for line in done.stdout.splitlines()]
            self.assertEqual([(event.get("name"), event["event"]) for event in events],
                             [(None, "started"), (name, "started"), (name, "failed"),
                              (None, "failed")])
            self.assertEqual((events[-1]["failed"], events[-1]["ignored"]), (1, 0))

    def test_terse_shows_an_i_and_names_the_reason_of_a_lone_test(self):
        e2e.checked_run(self, PROGRAM, ["--format", "terse", "--exact", "with_a_reason"], status=0,
                        stdout=b"\nrunning 1 test\ni\n"
                               b"test result: ok. 0 passed; 0 failed; 1 ignored; 0 measured; "
                               b"7 filtered out; finished in {time}\n\n"
                               b"test: with_a_reason, ignore_message: needs a server\n\n")

    def test_json_gives_the_reason_as_the_message(self):
        done = e2e.checked_run(self, PROGRAM, ["-Z", "unstable-options", "--format", "json",
                                               "--test-threads", "1", "with_a_reason",
                                               "without_a_reason"], env=UNSTABLE, status=0)
        lines = [json.loads(line) for line in done.stdout.splitlines()]
        self.assertEqual(lines[2], {"type": "test", "name": "with_a_reason", "event": "ignored",
                                    "message": "needs a server"})
        self.assertEqual(lines[4], {"type": "test", "name": "without_a_reason",
                                    "event": "ignored"})
        self.assertEqual((lines[5]["ignored"], lines[5]["passed"]), (2, 0))

    def test_junit_and_the_log_file_count_it_as_ignored(self):
        with tempfile.TemporaryDirectory() as scratch:
            log = os.path.join(scratch, "log.txt")
            done = e2e.checked_run(self, PROGRAM, ["-Z", "unstable-options", "--format", "junit",
                                                   "--test-threads", "1", "--logfile", log,
                                                   "with_a_reason", "without_a_reason"],
                                   env=UNSTABLE, status=0)
            with open(log, "rb") as kept:
                self.assertEqual(kept.read(), b"ignored: needs a server with_a_reason\n"
                                              b"ignored without_a_reason\n")
        self.assertIn(b' failures="0" tests="2" skipped="2" >', done.stdout)

    def test_the_junit_file_gives_the_reason_as_the_skipped_message(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "report.xml")
            done = e2e.run(PROGRAM, ["--test-threads", "1", "with_a_reason", "without_a_reason"],
                           env={"XML_OUTPUT_FILE": path})
            with open(path, "rb") as kept:
                document = kept.read()
        self.assertEqual(done.status, 0)
        self.assertIn(b'<skipped message="needs a server"/>', document)
        self.assertEqual(document.count(b"<skipped/>"), 1)


if __name__ == "__main__":
    unittest.main()
