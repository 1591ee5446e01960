"""runner_discover_tests turns a test's modifiers into CTest properties: labels into LABELS
(after the ones given for every test, and `benchmark`), timeout(n) into a TIMEOUT of n + 5,
exclusive() into RUN_SERIAL; `ctest -L` and `-LE` select by them.

Arguments: the ctest command and the build's top directory."""

import json
import subprocess
import sys
import unittest

CTEST, BUILD_DIR = sys.argv[1], sys.argv[2]
PREFIX = "labelled."


def discovered(*selection):
    """The CTest tests of labelled_cases that ctest selects, by name, as --show-only has them."""
    done = subprocess.run([CTEST, "--show-only=json-v1", "-R", r"^labelled\.", *selection],
                          cwd=BUILD_DIR, capture_output=True, check=True, timeout=60)
    return {test["name"][len(PREFIX):]: {item["name"]: item["value"]
                                         for item in test.get("properties", [])}
            for test in json.loads(done.stdout)["tests"]}


class CTestProperties(unittest.TestCase):
    def test_each_test_gets_its_own_properties(self):
        tests = discovered()
        self.assertEqual(sorted(tests), [
            "labelled::alone", "labelled::db_only", "labelled::limited", "labelled::measured",
            "labelled::plain", "labelled::rows::one", "labelled::rows::two",
            "labelled::slow_db"])
        # CTest keeps labels sorted.
        own = {name: {key: value for key, value in properties.items()
                      if key in ("LABELS", "TIMEOUT", "RUN_SERIAL")}
               for name, properties in tests.items()}
        self.assertEqual(own, {
            "labelled::alone": {"LABELS": ["given", "slow"], "RUN_SERIAL": True},
            "labelled::db_only": {"LABELS": ["db", "given"]},
            "labelled::limited": {"LABELS": ["given"], "TIMEOUT": 12.0},
            "labelled::measured": {"LABELS": ["benchmark", "given", "perf"]},
            "labelled::plain": {"LABELS": ["given"]},
            "labelled::rows::one": {"LABELS": ["db", "given"]},
            "labelled::rows::two": {"LABELS": ["db", "given"]},
            "labelled::slow_db": {"LABELS": ["db", "given", "slow"]},
        })

    def test_labels_select_and_exclude(self):
        self.assertEqual(sorted(discovered("-L", "^db$")), [
            "labelled::db_only", "labelled::rows::one", "labelled::rows::two",
            "labelled::slow_db"])
        self.assertEqual(sorted(discovered("-L", "^db$", "-LE", "^slow$")), [
            "labelled::db_only", "labelled::rows::one", "labelled::rows::two"])
        self.assertEqual(sorted(discovered("-L", "^perf$")), ["labelled::measured"])

    def test_the_selected_tests_run_and_pass(self):
        done = subprocess.run([CTEST, "-R", r"^labelled\.", "-L", "^slow$"], cwd=BUILD_DIR,
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn(b"100% tests passed, 0 tests failed out of 2", done.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
