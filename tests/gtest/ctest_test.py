"""What CTest shows of a layer program's passing, failing and skipped tests: through CMake's own
gtest_discover_tests as for the same source built on GoogleTest, and through
runner_discover_tests, for a layer program and a program of the runner's own alike.

Arguments: the cmake and ctest commands and the project's cmake folder."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

import e2e

CMAKE, CTEST, CMAKE_DIR = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])

PROJECT = """cmake_minimum_required(VERSION 3.25)
project(ctest_probe NONE)
enable_testing()
include(GoogleTest)
include({cmake_dir}/RunnerDiscoverTests.cmake)
foreach(program layer reference native)
    add_executable(${{program}} IMPORTED)
endforeach()
set_target_properties(layer PROPERTIES IMPORTED_LOCATION {bin}/gtest_ctest_fixture)
set_target_properties(reference PROPERTIES IMPORTED_LOCATION {bin}/gtest_ctest_reference)
set_target_properties(native PROPERTIES IMPORTED_LOCATION {bin}/gtest_ctest_native_fixture)
gtest_discover_tests(layer TEST_PREFIX "gtest.layer." DISCOVERY_MODE PRE_TEST)
gtest_discover_tests(reference TEST_PREFIX "gtest.reference." DISCOVERY_MODE PRE_TEST)
runner_discover_tests(layer TEST_PREFIX "runner.layer." DISCOVERY_MODE PRE_TEST)
runner_discover_tests(native TEST_PREFIX "runner.native." DISCOVERY_MODE PRE_TEST)
"""

_RESULT = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (\S+) \.*(?:\s*\*{3})?\s*(Passed|Failed|Skipped)\b",
                     re.M)


class DiscoveredTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.TemporaryDirectory()
        source = os.path.join(cls.root.name, "source")
        build = os.path.join(cls.root.name, "build")
        os.mkdir(source)
        with open(os.path.join(source, "CMakeLists.txt"), "w") as listing:
            listing.write(PROJECT.format(cmake_dir=CMAKE_DIR,
                                         bin=os.path.abspath(e2e.BIN_DIR)))
        configured = subprocess.run([CMAKE, "-S", source, "-B", build], capture_output=True,
                                    timeout=120)
        if configured.returncode != 0:
            raise AssertionError(configured.stdout.decode() + configured.stderr.decode())
        done = subprocess.run([CTEST, "--test-dir", build, "-V"], capture_output=True,
                              timeout=300, env=e2e.clean_environment())
        cls.output = done.stdout.decode()
        cls.results = dict(_RESULT.findall(cls.output))

    @classmethod
    def tearDownClass(cls):
        cls.root.cleanup()

    def test_gtest_discover_tests_sees_the_layer_as_googletest(self):
        expected = {"Probe.Passes": "Passed", "Probe.Fails": "Failed", "Probe.Skips": "Skipped"}
        for prefix in ("gtest.layer.", "gtest.reference."):
            with self.subTest(prefix=prefix):
                self.assertEqual({name[len(prefix):]: result
                                  for name, result in self.results.items()
                                  if name.startswith(prefix)}, expected, self.output)

    def test_runner_discover_tests_marks_a_run_time_skip_skipped(self):
        self.assertEqual({name: result for name, result in self.results.items()
                          if name.startswith("runner.")}, {
            "runner.layer.Probe.Passes": "Passed",
            "runner.layer.Probe.Fails": "Failed",
            "runner.layer.Probe.Skips": "Skipped",
            "runner.native.passes": "Passed",
            "runner.native.skips": "Skipped",
        }, self.output)

    def test_runner_discover_tests_fails_a_test_that_is_gone(self):
        # The tests file that runner_discover_tests wrote holds the patterns of an empty run.
        build = os.path.join(self.root.name, "build")
        with open(os.path.join(build, "layer_runner_tests.cmake")) as tests:
            written = tests.read()
        patterns = re.search(r"FAIL_REGULAR_EXPRESSION \[\[(.*?)\]\]", written, re.S).group(1)
        for program, name in (("gtest_ctest_fixture", "Probe.Passes"),
                              ("gtest_ctest_native_fixture", "passes")):
            with self.subTest(program=program):
                gone = e2e.run(program, ["--exact", "Probe.Gone"]).stdout.decode()
                self.assertTrue(any(re.search(pattern, gone) for pattern in patterns.split(";")),
                                gone)
                kept = e2e.run(program, ["--exact", name]).stdout.decode()
                self.assertFalse(any(re.search(pattern, kept) for pattern in patterns.split(";")))

    def test_a_passing_tests_output_stays_as_it_is(self):
        shown = re.sub(r"^\d+: ", "", self.output, flags=re.M)
        for command in ("gtest_ctest_fixture \"--gtest_filter=Probe.Passes\"",
                        "gtest_ctest_fixture \"--exact\" \"Probe.Passes\""):
            self.assertIn(command, shown)
        self.assertEqual(shown.count("[ RUN      ] Probe.Passes\na passing test's output\n"
                                     "[       OK ] Probe.Passes ("), 3)
        self.assertIn("test passes ... ok\n", shown)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
