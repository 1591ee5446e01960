"""A real `bazel test` of a small suite that depends on the runner through its BUILD.bazel files,
sharded over three test processes, and of a GoogleTest suite on the runner's GoogleTest layer. Bazel runs without a network: the external repositories it
would download are replaced by the small ones in tests/bazel/repositories. Everything builds with
--cxxopt=-std=c++17: the GoogleTest suite at that standard, the runner's suite at C++20 through
its own copts, and the runner's libraries at C++23 through theirs."""

import os
import re
import shutil
import subprocess
import unittest
import xml.etree.ElementTree as ElementTree

SOURCE_DIR = os.environ["RUNNER_SOURCE_DIR"]
BUILD_DIR = os.environ["RUNNER_BUILD_DIR"]
HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(BUILD_DIR, "bazel-e2e")
# Bazel keeps everything it makes below the build directory.
OUTPUT_ROOT = os.path.join(WORK, "output_root")
WORKSPACE = os.path.join(WORK, "workspace")

PLATFORMS = next(path for path in ("/usr/share/bazel/tools/platforms", "/usr/share/bazel/platforms")
                 if os.path.isdir(path))
REPOSITORIES = {
    "runner": SOURCE_DIR,
    "rules_cc": os.path.join(HERE, "repositories", "rules_cc"),
    "rules_java": os.path.join(HERE, "repositories", "rules_java"),
    "remote_coverage_tools": os.path.join(HERE, "repositories", "remote_coverage_tools"),
    "platforms": PLATFORMS,
}

TESTS = ["area_of_one", "area_of_square", "area_of_zero", "needs_a_plotter", "perimeter_is_wrong",
         "sleeps_a_little", "volume_of_cube", "volume_of_zero"]
IGNORED = "needs_a_plotter"
FAILING = "perimeter_is_wrong"
JUNIT_START = ('<?xml version="1.0" encoding="UTF-8"?><testsuites><testsuite name="test" '
               'package="test" id="0" errors="0" ')


def bazel_test(*options, target="//:shapes_test"):
    command = ["bazel", "--batch", f"--output_user_root={OUTPUT_ROOT}", "--nohome_rc", "--noworkspace_rc",
               "test", target, "--cxxopt=-std=c++17", "--spawn_strategy=local",
               "--color=no", "--curses=no", "--noshow_progress", "--nocache_test_results",
               *[f"--override_repository={name}={path}" for name, path in REPOSITORIES.items()],
               *options]
    env = {key: value for key, value in os.environ.items() if not key.startswith("RUNNER_")}
    return subprocess.run(command, cwd=WORKSPACE, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=900)


def shard_files(shard, count, test="shapes_test"):
    """The test.xml and test.log that Bazel kept of one shard, counted from 1."""
    folder = os.path.join(WORKSPACE, "bazel-testlogs", test, f"shard_{shard}_of_{count}")
    with open(os.path.join(folder, "test.xml"), encoding="utf-8") as xml, \
            open(os.path.join(folder, "test.log"), encoding="utf-8") as log:
        return folder, xml.read(), log.read()


class ShardedBazelTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        # A fresh copy of the workspace each time; the output root stays, so a second run only
        # builds what changed.
        shutil.rmtree(WORKSPACE, ignore_errors=True)
        shutil.copytree(os.path.join(HERE, "workspace"), WORKSPACE)

    def test_every_test_runs_once_over_three_shards_and_each_shard_writes_the_runner_junit(self):
        done = bazel_test()
        # Status 3: the build passed and some test failed.
        self.assertEqual(done.returncode, 3, done.stdout)
        self.assertRegex(done.stdout, r"//:shapes_test +FAILED in 1 out of 3")

        run_anywhere = []
        totals = skipped = 0
        failing_shards = []
        for shard in (1, 2, 3):
            folder, xml, log = shard_files(shard, 3)
            with self.subTest(shard=shard):
                self.assertTrue(xml.startswith(JUNIT_START), xml)
                self.assertTrue(xml.endswith("</testsuites>\n"), xml)
                self.assertEqual(xml.count("\n"), 1)
                suite = ElementTree.fromstring(xml).find("testsuite")
                cases = {case.get("name"): case for case in suite.iter("testcase")
                         if case.find("skipped") is None}
                run_anywhere += cases
                totals += int(suite.get("tests"))
                skipped += int(suite.get("skipped"))
                self.assertEqual(len(list(suite.iter("testcase"))), int(suite.get("tests")))
                for name, case in cases.items():
                    self.assertEqual(case.get("classname"), "crate")
                    self.assertGreater(float(case.get("time")), 0, name)
                if "sleeps_a_little" in cases:
                    self.assertGreaterEqual(float(cases["sleeps_a_little"].get("time")), 0.03)
                # The console report in the log keeps its own form: no times.
                self.assertRegex(log, r"\ntest result: (ok|FAILED)\. ")
                for name in cases:
                    self.assertRegex(log, rf"\ntest {name} \.\.\. (ok|FAILED)\n")
                if suite.get("failures") != "0":
                    failing_shards.append(shard)
                    self.assertIn("\ntest result: FAILED. ", log)
                    failure = cases[FAILING]
                    self.assertIsNotNone(failure.find("failure"))
                    self.assertIn(']]> <?xml & "quoted" <tag>\n', failure.find("system-out").text)
                else:
                    self.assertIn("\ntest result: ok. ", log)
                self.assertFalse(os.path.exists(os.path.join(folder, "test.exited_prematurely")))

        self.assertEqual(sorted(run_anywhere), sorted(set(TESTS) - {IGNORED}))
        self.assertEqual(totals, len(TESTS))
        self.assertEqual(skipped, 1)
        self.assertEqual(len(failing_shards), 1)

    def test_a_test_filter_selects_by_name_in_every_shard(self):
        done = bazel_test("--test_filter=volume")
        self.assertEqual(done.returncode, 0, done.stdout)
        names = []
        for shard in (1, 2, 3):
            _, xml, _ = shard_files(shard, 3)
            names += [case.get("name") for case in ElementTree.fromstring(xml).iter("testcase")]
        self.assertEqual(sorted(names), ["volume_of_cube", "volume_of_zero"])

    def test_a_googletest_suite_on_the_layer_shards_with_suites_as_classes(self):
        done = bazel_test(target="//:stack_test")
        self.assertEqual(done.returncode, 3, done.stdout)
        self.assertRegex(done.stdout, r"//:stack_test +FAILED in 1 out of 2")
        cases = {}
        for shard in (1, 2):
            _, xml, _ = shard_files(shard, 2, test="stack_test")
            for case in ElementTree.fromstring(xml).iter("testcase"):
                outcome = ("suppressed" if case.get("result") == "suppressed"
                           else "skipped" if case.find("skipped") is not None
                           else "failed" if case.find("failure") is not None else "passed")
                properties = [(p.get("name"), p.get("value")) for p in case.iter("property")]
                cases[(case.get("classname"), case.get("name"))] = (outcome, properties)
        self.assertEqual(cases, {("Stack", "Pushes"): ("passed", []),
                                 ("Stack", "Pops"): ("passed", [("left", "1")]),
                                 ("Stack", "CountsWrongly"): ("failed", []),
                                 ("Heap", "NeedsAnAllocator"): ("skipped", []),
                                 ("Heap", "DISABLED_Grows"): ("suppressed", [])})


if __name__ == "__main__":
    unittest.main()
