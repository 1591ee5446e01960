"""runner_discover_tests gives every case and typed test of a program a CTest test of its own.

Arguments: the ctest command and the build's top directory."""

import json
import subprocess
import sys
import unittest

import e2e

CTEST, BUILD_DIR = sys.argv[1], sys.argv[2]
NAMES = ["shapes::area::square", "shapes::area::strip", "shapes::fills", "shapes::later::one",
         "shapes::widths::i16", "shapes::widths::i64"]


def discovered():
    """The CTest tests of discovered_cases, by name, as `ctest --show-only=json-v1` has them."""
    done = subprocess.run([CTEST, "--show-only=json-v1", "-R", r"^discovered\."], cwd=BUILD_DIR,
                          capture_output=True, check=True, timeout=60)
    return {test["name"]: test for test in json.loads(done.stdout)["tests"]}


def properties(test):
    return {item["name"]: item["value"] for item in test.get("properties", [])}


class CTestEntries(unittest.TestCase):
    def test_one_entry_per_case_runs_exactly_that_case(self):
        tests = discovered()
        self.assertEqual(sorted(tests), [f"discovered.{name}" for name in NAMES])
        for name in NAMES:
            command = tests[f"discovered.{name}"]["command"]
            self.assertEqual(command[1:], ["--exact", name])
            if name == "shapes::later::one":
                continue
            done = e2e.run(command[0], command[1:])
            self.assertEqual(done.status, 0, done.stdout)
            self.assertIn(b"\nrunning 1 test\ntest %s ... ok\n" % name.encode(), done.stdout)

    def test_ignored_cases_are_disabled_and_benchmarks_labelled(self):
        tests = discovered()
        self.assertIs(properties(tests["discovered.shapes::later::one"]).get("DISABLED"), True)
        self.assertEqual(properties(tests["discovered.shapes::fills"]).get("LABELS"),
                         ["benchmark"])
        for name in NAMES:
            if name != "shapes::later::one":
                self.assertNotIn("DISABLED", properties(tests[f"discovered.{name}"]), name)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
