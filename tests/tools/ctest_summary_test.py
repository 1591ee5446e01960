"""tools/ctest-summary: after each configuration's CTest output, the verdicts so far are the
last lines, and a failing configuration ends with ctest's status."""

import os
import subprocess
import tempfile
import unittest

import e2e

SCRIPT = os.path.join(os.environ["RUNNER_SOURCE_DIR"], "tools", "ctest-summary")

# Two passing tests, a failing one and a disabled one, which counts as neither.
PROJECT = """\
cmake_minimum_required(VERSION 3.25)
project(verdicts NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME passes_too COMMAND true)
add_test(NAME fails COMMAND false)
add_test(NAME disabled COMMAND false)
set_tests_properties(disabled PROPERTIES DISABLED TRUE)
"""


class CtestSummary(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="ctest-summary-test-")
        root = cls.folder.name
        with open(os.path.join(root, "CMakeLists.txt"), "w") as lists:
            lists.write(PROJECT)
        cls.build = os.path.join(root, "build")
        subprocess.run(["cmake", "-S", root, "-B", cls.build], check=True,
                       stdout=subprocess.DEVNULL, env=e2e.clean_environment())
        cls.summary = os.path.join(root, "summary.txt")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def summarize(self, configuration, *ctest_arguments):
        done = subprocess.run([SCRIPT, self.summary, configuration, "--test-dir", self.build,
                               *ctest_arguments], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, env=e2e.clean_environment(), text=True)
        return done.returncode, done.stdout

    def test_the_verdicts_so_far_end_the_output(self):
        status, out = self.summarize("default", "-R", "passes")
        self.assertEqual(status, 0, out)
        self.assertIn("100% tests passed", out)
        self.assertTrue(out.endswith("\n\ndefault: 2 tests passed\n"), out)

        status, out = self.summarize("asan")
        self.assertNotEqual(status, 0, out)
        self.assertIn("fails (Failed)", out)
        self.assertTrue(out.endswith("\n\ndefault: 2 tests passed\nasan: 1 of 3 tests failed\n"),
                        out)

        status, out = self.summarize("clang", "-R", "no_such_test")
        self.assertNotEqual(status, 0, out)
        self.assertTrue(out.endswith("\nasan: 1 of 3 tests failed\n"
                                     "clang: no test ran\n"), out)


if __name__ == "__main__":
    unittest.main()
