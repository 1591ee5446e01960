"""GoogleTest's samples 1 to 8, compiled unchanged against runner::gtest_main: they pass, list
their tests and report their runs in GoogleTest's console as GoogleTest does, and the runner's
pretty format runs the tests GoogleTest runs in its order."""

import os
import re
import unittest

import e2e

SAMPLES = range(1, 9)
# Values that are function pointers differ from run to run.
_POINTER_PARAMETER = re.compile(r"  # GetParam\(\) = 0x[0-9a-f]+$", re.M)
_TIMES = re.compile(rb"\(\d+ ms")


def reference_listing(number):
    output = e2e.run(f"gtest_sample{number}_reference", ["--gtest_list_tests"]).stdout.decode()
    lines = [line for line in output.splitlines(keepends=True)
             if not line.startswith("Running main() from ")]
    return _POINTER_PARAMETER.sub("", "".join(lines))


def equal_times(output):
    return _TIMES.sub(b"(0 ms", output)


def reference_report(number, args=()):
    """GoogleTest's console report of a sample, times made equal, without the line of its
    gtest_main that names its own source."""
    output = e2e.run(f"gtest_sample{number}_reference", args).stdout
    lines = output.splitlines(keepends=True)
    return equal_times(b"".join(line for line in lines
                                if not line.startswith(b"Running main() from ")))


class Samples(unittest.TestCase):
    def test_each_sample_lists_its_tests_as_googletest_does(self):
        for number in SAMPLES:
            with self.subTest(sample=number):
                listed = e2e.run(f"gtest_sample{number}", ["--gtest_list_tests"])
                self.assertEqual(listed.status, 0)
                self.assertEqual(_POINTER_PARAMETER.sub("", listed.stdout.decode()),
                                 reference_listing(number))

    def test_a_sample_built_without_exceptions_and_rtti_lists_and_passes_alike(self):
        listed = e2e.run("gtest_sample6_plain", ["--gtest_list_tests"])
        self.assertEqual(listed.stdout.decode(), reference_listing(6))
        # UndefinedBehaviorSanitizer checks each virtual call against the object's type
        # information, which a class compiled without RTTI has not: it compiles and lists there.
        if "undefined" in os.environ.get("PROJECT_SANITIZER", ""):
            return
        ran = e2e.run("gtest_sample6_plain")
        self.assertEqual(ran.status, 0, ran.stdout.decode())
        self.assertEqual(equal_times(ran.stdout), reference_report(6))

    def test_each_sample_reports_its_run_as_googletest_does(self):
        for number in SAMPLES:
            with self.subTest(sample=number):
                ran = e2e.run(f"gtest_sample{number}")
                self.assertEqual(ran.status, 0, ran.stdout.decode() + ran.stderr.decode())
                self.assertEqual(equal_times(ran.stdout).decode(),
                                 reference_report(number).decode())

    def test_the_runners_pretty_format_runs_googletests_tests_in_its_order(self):
        for number in SAMPLES:
            with self.subTest(sample=number):
                reference = e2e.run(f"gtest_sample{number}_reference").stdout.decode()
                expected = re.findall(r"^\[ RUN      \] (\S+)$", reference, re.M)
                ran = e2e.run(f"gtest_sample{number}", ["--format", "pretty"])
                self.assertEqual(ran.status, 0, ran.stdout.decode() + ran.stderr.decode())
                output = ran.stdout.decode()
                self.assertEqual(re.findall(r"^test (\S+) \.\.\. ok$", output, re.M), expected)
                self.assertIn(f"test result: ok. {len(expected)} passed; 0 failed", output)

    def test_the_filter_selects_as_googletests_does(self):
        for flag in ("--gtest_filter=*Prime*-*Negative*:*Trivial*", "--gtest_filter=-Factorial*"):
            with self.subTest(flag=flag):
                self.assertEqual(equal_times(e2e.run("gtest_sample1", [flag]).stdout).decode(),
                                 reference_report(1, [flag]).decode())
                output = e2e.run("gtest_sample1", [flag, "--format", "pretty"]).stdout.decode()
                self.assertIn("filtered out", output)


if __name__ == "__main__":
    unittest.main()
