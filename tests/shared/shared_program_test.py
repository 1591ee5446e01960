"""Tests that share resources, run as a user would: built once by the first test that asks,
while the others wait; destroyed after the report, the last built first; a failed construction
fails every test that asks; a failing destructor fails the run."""

import re
import unittest

import e2e

PROGRAM = "shared_program"
SOURCE = "tests/shared/shared_program.cpp"
NOTE = e2e.BACKTRACE_NOTE


def position(text, nth=0):
    """'tests/shared/shared_program.cpp:{line}:{column}' of the nth line that holds `text`."""
    return e2e.source_position(SOURCE, text, nth)


def asker(nth):
    """Where the nth call that asks for the refusing server reports: its default argument's
    position, which the compilers place apart."""
    return e2e.call_position(SOURCE, "runner::shared<RefusingServer>()",
                             "runner::shared<RefusingServer>", nth)


def summary(passed, failed, filtered, status=b"ok"):
    return (b"\ntest result: %s. %d passed; %d failed; 0 ignored; 0 measured; %d filtered out; "
            b"finished in {time}\n\n" % (status, passed, failed, filtered))


class SharedProgram(unittest.TestCase):
    def test_fifteen_parallel_tests_share_one_built_once(self):
        done = e2e.checked_run(self, PROGRAM, ["--test-threads", "15", "pool::"], status=0)
        out = e2e.normalize(done.stdout)
        self.assertEqual(out.count(b"pool built\n"), 1)
        self.assertEqual(len(re.findall(rb"test pool::t\d\d \.\.\. ok\n", out)), 15)
        self.assertTrue(out.endswith(summary(15, 0, 8) + b"pool destroyed\n"), out)

    def test_they_are_destroyed_after_the_report_the_last_built_first(self):
        e2e.checked_run(self, PROGRAM, ["--exact", "builds_two_in_order"], status=0,
                        stdout=b"\nrunning 1 test\nfirst built\nsecond built\n"
                               b"test builds_two_in_order ... ok\n" + summary(1, 0, 22) +
                               b"second destroyed\nfirst destroyed\n")

    def test_a_failed_construction_fails_every_test_that_asks(self):
        message = b"assertion `left == right` failed\n  left: 1\n right: 0"
        reports = [e2e.panic_report(b"refused_" + case, at, message)
                   for case, at in ((b"first", position("CHECK_EQ(refusals.load(), 0)")),
                                    (b"second", asker(1)), (b"third", asker(2)))]
        e2e.checked_run(self, PROGRAM, ["--test-threads", "1", "refused_"], status=101,
                        stdout=b"\nrunning 3 tests\n"
                               b"test refused_first ... FAILED\n"
                               b"test refused_second ... FAILED\n"
                               b"test refused_third ... FAILED\n"
                               b"\nfailures:\n\n"
                               b"---- refused_first stdout ----\n" + reports[0] + NOTE +
                               b"\n---- refused_second stdout ----\n" + reports[1] +
                               b"\n---- refused_third stdout ----\n" + reports[2] +
                               b"\n\nfailures:\n    refused_first\n    refused_second\n"
                               b"    refused_third\n" + summary(0, 3, 20, b"FAILED"))

    def test_an_exception_from_a_constructor_ends_every_asker_alike(self):
        done = e2e.checked_run(self, PROGRAM, ["--test-threads", "1", "throws_"], status=101)
        out = e2e.normalize(done.stdout)
        for case in (b"first", b"second"):
            self.assertIn(b"---- throws_%s stdout ----\n\nthread 'throws_%s' ({id}) ended by an "
                          b"exception of type `std::runtime_error`:\nno database\n"
                          % (case, case), out)

    def test_a_failing_destructor_fails_the_run_after_the_report(self):
        e2e.checked_run(self, PROGRAM, ["--exact", "fails_when_destroyed"], status=101,
                        stdout=b"\nrunning 1 test\ntest fails_when_destroyed ... ok\n" +
                               summary(1, 0, 22),
                        stderr=e2e.expectation_report(
                            b"main", position("EXPECT_EQ(open_files, 0)"),
                            b"assertion `left == right` failed\n  left: 2\n right: 0"))

    def test_a_run_that_ends_through_quick_exit_destroys_nothing(self):
        e2e.checked_run(self, PROGRAM, ["--exact", "ends_by_quick_exit"], status=101,
                        stdout=b"\nrunning 1 test\nfirst built\n",
                        stderr=b"error: the process exited while tests were running: "
                               b"ends_by_quick_exit\n")


if __name__ == "__main__":
    unittest.main()
