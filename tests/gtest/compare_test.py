"""The layer's assertions and printer against GoogleTest's: one source built against each, its
failure messages, their lines, the failed tests and the printed values compared."""

import re
import unittest

import e2e

FIXTURE = "gtest_compare_fixture"
REFERENCE = "gtest_compare_reference"

_GTEST_FAILURE = re.compile(r"^(\S+):(\d+): Failure$")
# A death test's "[  DEATH   ] " lines belong to its message.
_GTEST_BOUNDARY = re.compile(r"^(\[ (?! DEATH ).*\]|\S+:\d+: (Failure|Skipped))")
_RUNNER_SECTION = re.compile(r"^---- (\S+) stdout ----$")
_RUNNER_FAILURE = re.compile(r"^thread '[^']*' \(\d+\) failed a check at (\S+):(\d+):\d+:$")


def gtest_failures(output):
    """Per test, the (file, line, message) of each failure GoogleTest printed."""
    failures, test, current = {}, None, None
    for line in output.splitlines():
        run = re.match(r"^\[ RUN      \] (\S+)$", line)
        if run:
            test = run.group(1)
            failures[test] = []
            current = None
            continue
        found = _GTEST_FAILURE.match(line)
        if found:
            current = [found.group(1), int(found.group(2)), []]
            failures[test].append(current)
        elif _GTEST_BOUNDARY.match(line):
            current = None
        elif current is not None:
            current[2].append(line)
    return {name: [(file, row, "\n".join(lines).rstrip("\n")) for file, row, lines in found]
            for name, found in failures.items() if found}


def runner_failures(output):
    """Per failed test, the (file, line, message) of each report in its captured output."""
    failures, test, current = {}, None, None
    for line in output.splitlines():
        section = _RUNNER_SECTION.match(line)
        if section:
            test = section.group(1)
            failures[test] = []
            current = None
            continue
        if test is None:
            continue
        if line == "failures:":
            break
        found = _RUNNER_FAILURE.match(line)
        if found:
            current = [found.group(1), int(found.group(2)), []]
            failures[test].append(current)
        elif current is not None:
            current[2].append(line)
    return {name: [(file, row, "\n".join(lines).rstrip("\n")) for file, row, lines in found]
            for name, found in failures.items()}


def printed_values(output):
    """The printed lines; without capture the first follows the runner's "test X ... "."""
    return [re.sub(r"^test \S+ \.\.\. ", "", line) for line in output.splitlines()
            if " => " in line]


class AgainstGoogleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reference = e2e.run(REFERENCE, ["--gtest_color=no"])
        cls.fixture = e2e.run(FIXTURE, ["--format", "pretty"])
        cls.console = e2e.run(FIXTURE, ["--gtest_color=no"])

    def test_every_failure_shows_in_the_console_as_in_googletests(self):
        expected = gtest_failures(self.reference.stdout.decode())
        found = gtest_failures(self.console.stdout.decode())
        self.assertGreater(len(expected), 8)
        self.assertEqual(sorted(found), sorted(expected))
        for test in expected:
            with self.subTest(test=test):
                self.assertEqual(found[test], expected[test])
        self.assertEqual(self.console.status, 1)

    def test_every_failure_reads_as_googletests_in_the_runners_format(self):
        expected = gtest_failures(self.reference.stdout.decode())
        found = runner_failures(self.fixture.stdout.decode())
        self.assertGreater(len(expected), 8)
        self.assertEqual(sorted(found), sorted(expected))
        for test in expected:
            with self.subTest(test=test):
                self.assertEqual(found[test], expected[test])

    def test_the_same_tests_fail_and_both_programs_say_so(self):
        self.assertEqual(self.reference.status, 1)
        self.assertEqual(self.fixture.status, 101)
        failed = re.findall(r"^\[  FAILED  \] (\S+)$", self.reference.stdout.decode(), re.M)
        ran = re.findall(r"^test (\S+) \.\.\. (\w+)$", self.fixture.stdout.decode(), re.M)
        self.assertEqual(sorted({name for name, result in ran if result == "FAILED"}),
                         sorted(set(failed)))
        self.assertIn(("Passing.Plain", "ok"), ran)
        self.assertIn(("Printer.Forms", "ok"), ran)

    def test_values_print_as_googletest_prints_them(self):
        reference = e2e.run(REFERENCE, ["--gtest_filter=Printer.*"])
        fixture = e2e.run(FIXTURE, ["--gtest_filter=Printer.*", "--no-capture"])
        expected = printed_values(reference.stdout.decode())
        self.assertGreater(len(expected), 40)
        self.assertEqual(printed_values(fixture.stdout.decode()), expected)
        self.assertEqual(fixture.status, 0)


if __name__ == "__main__":
    unittest.main()
