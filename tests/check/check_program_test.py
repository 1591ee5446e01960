"""The program of checks run as a user would run it: the whole report of its failing checks,
the row of a table that failed, and a caught panic that leaves no trace."""

import json
import unittest

import e2e

PROGRAM = "check_program"
SOURCE = "tests/check/check_program.cpp"
NOTE = e2e.BACKTRACE_NOTE


def report(test, check, message):
    """The panic report of `check`, on the one line of the program that holds it."""
    return e2e.panic_report(test, e2e.source_position(SOURCE, check), message)


class CheckProgram(unittest.TestCase):
    def test_the_whole_report_of_a_serial_run(self):
        silent = report(b"a_caught_panic_stays_silent", "CHECK_LT(doubled(2), 3)",
                        b"assertion `left < right` failed\n  left: 4\n right: 3")
        table = report(b"table_names_its_failing_row",
                       "CHECK_EQ(doubled(row.input), row.expected)",
                       b"assertion `left == right` failed\n  left: 7\n right: 6\n"
                       b"  with row.input = 3")
        wrong_type = report(b"wrong_exception_type", "CHECK_THROWS_AS(std::vector<int>().at(1), "
                            "std::invalid_argument)",
                            b"assertion failed: std::vector<int>().at(1) threw std::out_of_range, "
                            b"not std::invalid_argument: vector::_M_range_check: __n (which is 1) "
                            b">= this->size() (which is 0)\n"
                            b"  with std::string(\"case b\") = \"case b\"")
        e2e.checked_run(self, PROGRAM, ["--test-threads", "1"], status=101,
                        stdout=b"\nrunning 4 tests\n"
                               b"test a_caught_panic_stays_silent ... FAILED\n"
                               b"test every_check_passes ... ok\n"
                               b"test table_names_its_failing_row ... FAILED\n"
                               b"test wrong_exception_type ... FAILED\n"
                               b"\nfailures:\n\n"
                               b"---- a_caught_panic_stays_silent stdout ----\n" + silent + NOTE +
                               b"\n---- table_names_its_failing_row stdout ----\n" + table +
                               b"\n---- wrong_exception_type stdout ----\n" + wrong_type +
                               b"\n\nfailures:\n"
                               b"    a_caught_panic_stays_silent\n"
                               b"    table_names_its_failing_row\n"
                               b"    wrong_exception_type\n"
                               b"\ntest result: FAILED. 1 passed; 3 failed; 0 ignored; "
                               b"0 measured; 0 filtered out; finished in {time}\n\n")

    def test_the_context_line_is_part_of_the_message_in_json(self):
        done = e2e.run(PROGRAM, ["-Z", "unstable-options", "--format", "json",
                                 "table_names_its_failing_row"], env={"RUNNER_UNSTABLE": "1"})
        self.assertEqual(done.status, 101, done.stderr)
        failed = json.loads(done.stdout.splitlines()[2])
        self.assertEqual(failed["event"], "failed")
        self.assertIn("\n right: 6\n  with row.input = 3\nnote: ", failed["stdout"])


if __name__ == "__main__":
    unittest.main()
