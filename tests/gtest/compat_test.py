"""What a GoogleTest suite relies on, against GoogleTest: one source built against each, the
listing, the order of the run, each test's failures and output compared; and two tests of one
full name in two files, listed, run and discovered as one CTest test.

Arguments: the ctest command and the build's top directory."""

import json
import re
import subprocess
import sys
import unittest

import e2e
from compare_test import gtest_failures, runner_failures

CTEST, BUILD_DIR = sys.argv.pop(1), sys.argv.pop(1)
FIXTURE = "gtest_compat_fixture"
REFERENCE = "gtest_compat_reference"
REPEATED = "gtest_repeated_fixture"
REPEATED_REFERENCE = "gtest_repeated_reference"

# GoogleTest's gtest_main names its own source first; the layer's does not.
_GTEST_MAIN_LINE = re.compile(r"^Running main\(\) from .*\n", re.M)


def listing(program):
    done = e2e.run(program, ["--gtest_list_tests"])
    return done.status, _GTEST_MAIN_LINE.sub("", done.stdout.decode())


def comparable(failures):
    """Failures with the addresses, which differ from run to run, left out."""
    def plain(message):
        return re.sub(r"0x[0-9a-f]+", "0x...", message)
    return {test: [(file, line, plain(message)) for file, line, message in found]
            for test, found in failures.items()}


def gtest_output_before_failure(output, test):
    """The lines GoogleTest printed in a test's block before its first failure."""
    block = output.split(f"[ RUN      ] {test}\n", 1)[1]
    return re.split(r"^\S+:\d+: Failure$", block, maxsplit=1, flags=re.M)[0]


def runner_output_before_failure(output, test):
    """The lines of a failed test's captured output before its first failure report."""
    section = output.split(f"---- {test} stdout ----\n", 1)[1]
    return section.split("\nthread '", 1)[0]


class AgainstGoogleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reference = e2e.run(REFERENCE, ["--gtest_color=no"])
        cls.fixture = e2e.run(FIXTURE, ["--format", "pretty"])

    def test_death_test_suites_list_first(self):
        status, expected = listing(REFERENCE)
        self.assertEqual(status, 0)
        self.assertTrue(expected.startswith("MyDeathTest.\n  RunsFirst\nFaultDeathTest.\n"),
                        expected)
        self.assertEqual(listing(FIXTURE), (0, expected))

    def test_death_test_suites_run_first(self):
        expected = re.findall(r"^\[ RUN      \] (\S+)$", self.reference.stdout.decode(), re.M)
        ran = re.findall(r"^test (\S+) \.\.\. \w+$", self.fixture.stdout.decode(), re.M)
        self.assertEqual(expected[:3], ["MyDeathTest.RunsFirst",
                                        "FaultDeathTest.EarlierFailureIsNotMatched",
                                        "FaultDeathTest.StatementErrorIsMatched"])
        self.assertEqual(ran, expected)

    def test_the_same_tests_pass(self):
        passed = re.findall(r"^\[       OK \] (\S+) \(", self.reference.stdout.decode(), re.M)
        ran = re.findall(r"^test (\S+) \.\.\. ok$", self.fixture.stdout.decode(), re.M)
        self.assertEqual(ran, passed)
        for test in ("Headers.StandardNamesWithoutTheirIncludes",
                     "NullPointers.ZeroNullAndNullptrCompare", "Messages.StreamOntoAnOstream",
                     "Capture.StandardOutput", "Capture.StandardError"):
            self.assertIn(test, passed)

    def test_every_failure_reads_as_googletests(self):
        expected = comparable(gtest_failures(self.reference.stdout.decode()))
        found = comparable(runner_failures(self.fixture.stdout.decode()))
        self.assertEqual(sorted(found), sorted(expected))
        for test in expected:
            with self.subTest(test=test):
                self.assertEqual(found[test], expected[test])

    def test_a_failure_before_the_death_statement_is_not_matched(self):
        failures = runner_failures(self.fixture.stdout.decode())
        earlier = failures["FaultDeathTest.EarlierFailureIsNotMatched"]
        self.assertEqual(len(earlier), 2)
        self.assertIn("Result: died but not with expected error.", earlier[1][2])
        # The statement's own standard error matched: only the test's other failure remains.
        self.assertEqual([message for _, _, message in
                          failures["FaultDeathTest.StatementErrorIsMatched"]],
                         ["Failed\nnot what the child writes"])

    def test_captured_output_leaves_the_tests_output(self):
        test = "Capture.CapturedTextLeavesTheTestsOutput"
        expected = gtest_output_before_failure(self.reference.stdout.decode(), test)
        self.assertEqual(expected, "before the capture\nafter the capture\n")
        self.assertEqual(runner_output_before_failure(self.fixture.stdout.decode(), test),
                         expected)

    def test_a_capture_in_a_run_without_capture(self):
        done = e2e.run(FIXTURE, ["--format", "pretty", "--no-capture",
                                 "--gtest_filter=Capture.CapturedTextLeavesTheTestsOutput"])
        self.assertEqual(done.status, 101)
        self.assertIn(b"before the capture\nafter the capture\n", done.stdout)
        self.assertNotIn(b"captured away\n", done.stdout + done.stderr)


class RepeatedNames(unittest.TestCase):
    def test_both_tests_list(self):
        status, expected = listing(REPEATED_REFERENCE)
        self.assertEqual((status, expected), (0, "Repeated.\n  Name\n  Other\n  Name\n"))
        self.assertEqual(listing(REPEATED), (0, expected))

    def test_a_filter_and_an_exact_name_run_both(self):
        reference = e2e.run(REPEATED_REFERENCE, ["--gtest_filter=Repeated.Name"])
        self.assertEqual(reference.status, 0)
        self.assertIn(b"[  PASSED  ] 2 tests.\n", reference.stdout)
        self.assertEqual(re.findall(rb"the \w+ file's", reference.stdout),
                         [b"the first file's", b"the second file's"])
        for selection in (["--gtest_filter=Repeated.Name"], ["--exact", "Repeated.Name"]):
            with self.subTest(selection=selection):
                done = e2e.run(REPEATED, ["--format", "pretty", "--no-capture", *selection])
                self.assertEqual(done.status, 0, done.stderr)
                report = re.sub(r"finished in \d+\.\d+s", "finished in 0.00s",
                                done.stdout.decode())
                self.assertEqual(report, (
                    "\nrunning 2 tests\n"
                    "test Repeated.Name ... the first file's\nok\n"
                    "test Repeated.Name ... the second file's\nok\n\n"
                    "test result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 1 filtered out; "
                    "finished in 0.00s\n\n"))

    def test_runner_discover_tests_adds_one_ctest_test_for_the_name(self):
        done = subprocess.run([CTEST, "--show-only=json-v1", "-R", r"^gtest_repeated\."],
                              cwd=BUILD_DIR, capture_output=True, check=True, timeout=60)
        tests = {test["name"]: test["command"] for test in json.loads(done.stdout)["tests"]}
        self.assertEqual(sorted(tests), ["gtest_repeated.Repeated.Name",
                                         "gtest_repeated.Repeated.Other"])
        self.assertEqual(tests["gtest_repeated.Repeated.Name"][1:], ["--exact", "Repeated.Name"])


if __name__ == "__main__":
    unittest.main()
