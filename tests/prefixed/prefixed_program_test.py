"""The program that uses only the prefixed names beside a logging library's CHECK, run as a user
would: the prefixed markers, checks and expectations report as the short ones do."""

import json
import unittest

import e2e

PROGRAM = "prefixed_program"
NOTE = e2e.BACKTRACE_NOTE


def position(file, text):
    """(line, column) of the one line of tests/prefixed/{file} that holds `text`."""
    return e2e.source_place(f"tests/prefixed/{file}", text)


def at(file, text):
    return e2e.source_position(f"tests/prefixed/{file}", text)


class PrefixedProgram(unittest.TestCase):
    def test_the_whole_report_of_a_serial_run(self):
        first = "stand_in_first.cpp"
        e2e.checked_run(
            self, PROGRAM, ["--test-threads", "1"], status=101,
            stdout=b"\nrunning 11 tests\n"
            b"test a_failing_prefixed_check ... FAILED\n"
            b"test a_fixture_test ... FAILED\n"
            b"test adds ... ok\n"
            b"test doubles::three ... ok\n"
            b"test doubles::two ... ok\n"
            b"test every_check_has_its_prefixed_name ... ok\n"
            b"test every_expectation_has_its_prefixed_name ... ok\n"
            b"test short_names_are_free ... ok\n"
            b"test sizes::i32 ... ok\n"
            b"test sizes::pair ... ok\n"
            b"test the_library_keeps_its_check ... ok\n"
            b"\nfailures:\n\n"
            b"---- a_failing_prefixed_check stdout ----\n" +
            e2e.expectation_report(b"a_failing_prefixed_check",
                                   at(first, "RUNNER_EXPECT_EQ(attempt, 4)"),
                                   b"assertion `left == right` failed\n  left: 3\n right: 4\n"
                                   b"  with attempt = 3") +
            e2e.panic_report(b"a_failing_prefixed_check", at(first, "RUNNER_CHECK_LT(attempt, 2)"),
                             b"assertion `left < right` failed\n  left: 3\n right: 2\n"
                             b"  with attempt = 3") +
            NOTE +
            b"\n---- a_fixture_test stdout ----\n" +
            e2e.expectation_report(b"a_fixture_test", at(first, "RUNNER_EXPECT_GE(balance, 0)"),
                                   b"assertion `left >= right` failed\n  left: -10\n right: 0") +
            b"\n\nfailures:\n    a_failing_prefixed_check\n    a_fixture_test\n"
            b"\ntest result: FAILED. 9 passed; 2 failed; 0 ignored; 0 measured; 0 filtered out; "
            b"finished in {time}\n\n")

    def test_each_prefixed_marker_gives_the_position_of_the_name(self):
        done = e2e.checked_run(self, PROGRAM, ["-Z", "unstable-options", "--format", "json",
                                               "--list"], env={"RUNNER_UNSTABLE": "1"}, status=0)
        listed = {entry["name"]: entry for entry in map(json.loads, done.stdout.splitlines())
                  if entry.get("event") == "discovered"}
        for name, file, marker in (
                ("a_fixture_test", "stand_in_first.cpp", "RUNNER_TC_WITH(Account, "),
                ("the_library_keeps_its_check", "stand_in_first.cpp", "RUNNER_TC("),
                ("short_names_are_free", "runner_first.cpp", "RUNNER_TC("),
                ("doubles::two", "runner_first.cpp", "RUNNER_TC_CASES("),
                ("sizes::i32", "runner_first.cpp", "RUNNER_TC_TYPES("),
                ("adds", "runner_first.cpp", "RUNNER_BM(")):
            with self.subTest(name):
                base = name.split("::")[0]
                line, column = position(file, marker + base)
                self.assertEqual((listed[name]["source_path"], listed[name]["start_line"],
                                  listed[name]["start_col"]),
                                 (f"tests/prefixed/{file}", line, column + len(marker)))


if __name__ == "__main__":
    unittest.main()
