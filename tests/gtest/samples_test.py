"""GoogleTest's samples 1 to 8, compiled unchanged against runner::gtest_main: they pass, run
the tests GoogleTest runs in its order, and list them as GoogleTest does."""

import os
import re
import unittest

import e2e

SAMPLES = range(1, 9)
# Values that are function pointers differ from run to run.
_POINTER_PARAMETER = re.compile(r"  # GetParam\(\) = 0x[0-9a-f]+$", re.M)


def reference_listing(number):
    output = e2e.run(f"gtest_sample{number}_reference", ["--gtest_list_tests"]).stdout.decode()
    lines = [line for line in output.splitlines(keepends=True)
             if not line.startswith("Running main() from ")]
    return _POINTER_PARAMETER.sub("", "".join(lines))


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
        self.assertIn("test result: ok. 12 passed; 0 failed", ran.stdout.decode())

    def test_each_sample_passes_running_googletests_tests_in_its_order(self):
        for number in SAMPLES:
            with self.subTest(sample=number):
                reference = e2e.run(f"gtest_sample{number}_reference").stdout.decode()
                expected = re.findall(r"^\[ RUN      \] (\S+)$", reference, re.M)
                ran = e2e.run(f"gtest_sample{number}")
                self.assertEqual(ran.status, 0, ran.stdout.decode() + ran.stderr.decode())
                output = ran.stdout.decode()
                self.assertEqual(re.findall(r"^test (\S+) \.\.\. ok$", output, re.M), expected)
                self.assertIn(f"test result: ok. {len(expected)} passed; 0 failed", output)

    def test_the_filter_selects_as_googletests_does(self):
        for flag in ("--gtest_filter=*Prime*-*Negative*:*Trivial*", "--gtest_filter=-Factorial*"):
            with self.subTest(flag=flag):
                reference = e2e.run("gtest_sample1_reference", [flag]).stdout.decode()
                expected = re.findall(r"^\[ RUN      \] (\S+)$", reference, re.M)
                output = e2e.run("gtest_sample1", [flag]).stdout.decode()
                self.assertEqual(re.findall(r"^test (\S+) \.\.\. ok$", output, re.M), expected)
                self.assertIn(f"{6 - len(expected)} filtered out", output)


if __name__ == "__main__":
    unittest.main()
