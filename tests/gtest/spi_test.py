"""The assertions on failures against GoogleTest's: one source built against each, the same
tests failing with the same messages, in GoogleTest's console and in the runner's format."""

import re
import unittest

import e2e
from compare_test import gtest_failures, runner_failures

FIXTURE = "gtest_spi_fixture"
REFERENCE = "gtest_spi_reference"


def placed_in_the_test(failures):
    """GoogleTest places a failed assertion on failures in its own source, the layer at the
    assertion: the row of those becomes None, the rest is compared as it is."""
    return {test: [(file, None if file.endswith("gtest.cc") else row, message)
                   for file, row, message in found]
            for test, found in failures.items()}


class AgainstGoogleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reference = e2e.run(REFERENCE, ["--gtest_color=no"])
        cls.fixture = e2e.run(FIXTURE, ["--format", "pretty"])
        cls.console = e2e.run(FIXTURE, ["--gtest_color=no"])
        cls.expected = placed_in_the_test(gtest_failures(cls.reference.stdout.decode()))

    def check(self, found):
        self.assertEqual(sorted(found), sorted(self.expected))
        for test, failures in self.expected.items():
            with self.subTest(test=test):
                self.assertEqual([message for _, _, message in found[test]],
                                 [message for _, _, message in failures])
                for (file, row, _), (_, expected_row, _) in zip(found[test], failures):
                    self.assertTrue(file.endswith("spi_fixture.cpp"), file)
                    if expected_row is not None:
                        self.assertEqual(row, expected_row)

    def test_the_failures_read_as_googletests_in_the_console(self):
        self.check(gtest_failures(self.console.stdout.decode()))
        self.assertEqual(self.console.status, 1)

    def test_the_failures_read_as_googletests_in_the_runners_format(self):
        self.check(runner_failures(self.fixture.stdout.decode()))

    def test_the_same_tests_fail(self):
        self.assertEqual(self.reference.status, 1)
        self.assertEqual(self.fixture.status, 101)
        failed = re.findall(r"^\[  FAILED  \] (\S+)$", self.reference.stdout.decode(), re.M)
        ran = dict(re.findall(r"^test (\S+) \.\.\. (\w+)$", self.fixture.stdout.decode(), re.M))
        self.assertEqual(sorted(name for name, result in ran.items() if result == "FAILED"),
                         sorted(set(failed)))
        self.assertEqual(len(ran), 16)
        self.assertEqual(len(set(failed)), 11)

    def test_a_caught_failure_does_not_count_for_the_test(self):
        done = e2e.run(FIXTURE, ["--format", "pretty", "--gtest_filter=Caught.*-*After*"])
        output = done.stdout.decode()
        self.assertEqual(done.status, 0, output)
        self.assertEqual(len(re.findall(r"^test \S+ \.\.\. ok$", output, re.M)), 5)


if __name__ == "__main__":
    unittest.main()
