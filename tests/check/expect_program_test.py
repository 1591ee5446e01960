"""The program of expectations run as a user would run it: every failure reported in order
where it happened, the test going on after each, and failed at its end."""

import json
import unittest

import e2e

PROGRAM = "expect_program"
SOURCE = "tests/check/expect_program.cpp"
NOTE = e2e.BACKTRACE_NOTE


def position(text, column_of=None):
    """'tests/check/expect_program.cpp:{line}:{column}' of the one line that holds `text`, at
    the column of `column_of` (`text` itself when absent)."""
    return e2e.source_position(SOURCE, text, column_of=column_of)


def expectation(thread, check, message, column_of=None):
    return e2e.expectation_report(thread, position(check, column_of), message)


RANGE_ERROR = b"vector::_M_range_check: __n (which is 1) >= this->size() (which is 0)"
CONTEXT = b"\n  with std::string(\"case c\") = \"case c\""

GOES_ON = (expectation(b"goes_on_after_each_failure", "EXPECT_EQ(doubled(3), 6)",
                       b"assertion `left == right` failed\n  left: 7\n right: 6") +
           b"still running\n" +
           expectation(b"goes_on_after_each_failure", "EXPECT(doubled(1) == 3)",
                       b"assertion failed: doubled(1) == 3") +
           b"done\n")


class ExpectProgram(unittest.TestCase):
    def test_the_whole_report_of_a_serial_run(self):
        boom = e2e.call_position(SOURCE, "platform::panic(\"boom\")", "platform::panic")
        then_panics = (expectation(b"a_panic_adds_its_report_after_them",
                                   "EXPECT_GT(doubled(1), 2)",
                                   b"assertion `left > right` failed\n  left: 2\n right: 2") +
                       e2e.panic_report(b"a_panic_adds_its_report_after_them",
                                        position("CHECK_LE(doubled(3), 6)"),
                                        b"assertion `left <= right` failed\n  left: 7\n"
                                        b" right: 6") + NOTE)
        on_helper = expectation(b"helper", "EXPECT_LT(doubled(3), 7)",
                                b"assertion `left < right` failed\n  left: 7\n right: 7")
        on_std_thread = expectation(b"counts_on_a_std_thread_too", "EXPECT_GE(doubled(3), 8)",
                                    b"assertion `left >= right` failed\n  left: 7\n right: 8")
        not_excused = (expectation(b"should_panic_does_not_excuse_them",
                                   "EXPECT_NE(doubled(2), 4)",
                                   b"assertion `left != right` failed\n  left: 4\n right: 4") +
                       e2e.panic_report(b"should_panic_does_not_excuse_them", boom, b"boom"))
        throws = (expectation(b"the_throw_expectations", "EXPECT_THROWS(doubled(1))",
                              b"assertion failed: doubled(1) did not throw" + CONTEXT) +
                  expectation(b"the_throw_expectations", "EXPECT_THROWS_AS(std::vector<int>()"
                              ".at(1), std::invalid_argument)",
                              b"assertion failed: std::vector<int>().at(1) threw "
                              b"std::out_of_range, not std::invalid_argument: " + RANGE_ERROR +
                              CONTEXT) +
                  expectation(b"the_throw_expectations", "EXPECT_NOTHROW(std::vector<int>()"
                              ".at(1))",
                              b"assertion failed: std::vector<int>().at(1) threw "
                              b"std::out_of_range: " + RANGE_ERROR + CONTEXT) +
                  expectation(b"the_throw_expectations", "EXPECT_NEAR(doubled(3), 6, 0.5)",
                              b"assertion `|left - right| <= tolerance` failed\n      left: 7\n"
                              b"     right: 6\n tolerance: 0.5" + CONTEXT))
        e2e.checked_run(
            self, PROGRAM, ["--test-threads", "1"], status=101,
            stdout=b"\nrunning 9 tests\n"
            b"test a_panic_adds_its_report_after_them ... FAILED\n"
            b"test counts_on_a_std_thread_too ... FAILED\n"
            b"test counts_on_a_thread_the_test_starts ... FAILED\n"
            b"test every_expectation_passes ... ok\n"
            b"test fails_after_its_test ... ignored, leaves a thread behind\n"
            b"test goes_on_after_each_failure ... FAILED\n"
            b"test should_panic_does_not_excuse_them - should panic ... FAILED\n"
            b"test the_throw_expectations ... FAILED\n"
            b"test waits_for_a_late_failure ... ignored, runs with fails_after_its_test\n"
            b"\nfailures:\n\n"
            b"---- a_panic_adds_its_report_after_them stdout ----\n" + then_panics +
            b"\n---- counts_on_a_std_thread_too stdout ----\n" + on_std_thread +
            b"\n---- counts_on_a_thread_the_test_starts stdout ----\n" + on_helper +
            b"\n---- goes_on_after_each_failure stdout ----\n" + GOES_ON +
            b"\n---- should_panic_does_not_excuse_them stdout ----\n" + not_excused +
            b"\n---- the_throw_expectations stdout ----\n" + throws +
            b"\n\nfailures:\n"
            b"    a_panic_adds_its_report_after_them\n"
            b"    counts_on_a_std_thread_too\n"
            b"    counts_on_a_thread_the_test_starts\n"
            b"    goes_on_after_each_failure\n"
            b"    should_panic_does_not_excuse_them\n"
            b"    the_throw_expectations\n"
            b"\ntest result: FAILED. 1 passed; 6 failed; 2 ignored; 0 measured; "
            b"0 filtered out; finished in {time}\n\n")

    def test_a_failure_after_the_test_ended_fails_the_run(self):
        # The report of a thread whose test has ended goes to standard error, then the run's line.
        e2e.checked_run(self, PROGRAM, ["--test-threads", "1", "--ignored", "fails_after_its_test",
                                        "waits_for_a_late_failure"], status=101,
                        stdout=b"\nrunning 2 tests\n"
                               b"test fails_after_its_test ... ok\n"
                               b"test waits_for_a_late_failure ... ok\n"
                               b"\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; "
                               b"7 filtered out; finished in {time}\n\n",
                        stderr=expectation(b"fails_after_its_test", "EXPECT(doubled(3) == 6)",
                                           b"assertion failed: doubled(3) == 6") +
                               b"error: a thread of test `fails_after_its_test` failed a check "
                               b"after the test had ended: assertion failed: doubled(3) == 6\n")

    def test_without_capture_the_reports_go_to_standard_error_at_once(self):
        # Two threads whatever the machine has, so that the result line follows the output.
        e2e.checked_run(self, PROGRAM, ["--no-capture", "--test-threads", "2", "--exact",
                                        "goes_on_after_each_failure"], status=101,
                        stderr=GOES_ON.replace(b"still running\n", b"").replace(b"done\n", b""),
                        stdout=b"\nrunning 1 test\nstill running\ndone\n"
                               b"test goes_on_after_each_failure ... FAILED\n"
                               b"\nfailures:\n\nfailures:\n    goes_on_after_each_failure\n"
                               b"\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; "
                               b"0 measured; 8 filtered out; finished in {time}\n\n")

    def test_a_backtrace_follows_each_report_when_asked_for(self):
        done = e2e.run(PROGRAM, ["--exact", "goes_on_after_each_failure"],
                       env={"RUNNER_BACKTRACE": "1"})
        self.assertEqual(done.status, 101)
        self.assertEqual(done.stdout.count(b"stack backtrace:\n"), 2)
        self.assertIn(b"assertion failed: doubled(1) == 3\nstack backtrace:\n", done.stdout)

    def test_the_json_failure_holds_every_report_in_order(self):
        done = e2e.run(PROGRAM, ["-Z", "unstable-options", "--format", "json", "--exact",
                                 "goes_on_after_each_failure"], env={"RUNNER_UNSTABLE": "1"})
        self.assertEqual(done.status, 101, done.stderr)
        failed = json.loads(done.stdout.splitlines()[2])
        self.assertEqual(failed["event"], "failed")
        self.assertEqual(e2e.normalize(failed["stdout"].encode()), GOES_ON)


if __name__ == "__main__":
    unittest.main()
