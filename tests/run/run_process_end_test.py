"""How a run ends, on a fixture built for coverage: a run goes through exit (atexit handlers and
static destructors run, coverage data is written); a run that leaves a test's thread running,
failed or passed, goes through quick_exit from inside platform::start and still writes its
coverage data (and, built by Clang with its instrumentation, its profile)."""

import os
import re
import tempfile
import time
import unittest

import e2e

FIXTURE = "runner_coverage_fixture"
ATEXIT = b"the atexit handler ran\n"
DESTRUCTOR = b"a static destructor ran\n"
AFTER_START = b"main went on after platform::start\n"
# The atexit handler was registered after the static object was made: it runs first.
EXIT = ATEXIT + DESTRUCTOR
# Opens the gate of -Z unstable-options, for --fail-fast.
UNSTABLE = {"RUNNER_UNSTABLE": "1"}


# How each format's report of the one passing test of leaves_a_thread_summing ends.
PASSED_REPORT_ENDS = {
    "pretty": b"\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 3 filtered out; "
              b"finished in {time}\n\n",
    "terse": b"\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 3 filtered out; "
             b"finished in {time}\n\n",
    "json": b'{ "type": "suite", "event": "ok", "passed": 1, "failed": 0, "ignored": 0, '
            b'"measured": 0, "filtered_out": 3, "exec_time": {time} }\n',
    "junit": b'<testcase classname="crate" name="leaves_a_thread_summing" time="0"/>'
             b'<system-out/><system-err/></testsuite></testsuites>\n',
}


def coverage_files(directory):
    return [name for _, _, names in os.walk(directory) for name in names
            if name.endswith(".gcda")]


def run(*args, coverage_dir):
    return e2e.run(FIXTURE, list(args), env={**UNSTABLE, "GCOV_PREFIX": coverage_dir}, timeout=60)


def run_profiled(profile_dir, *args):
    return e2e.run("runner_profile_fixture", list(args),
                   env={**UNSTABLE, "LLVM_PROFILE_FILE": os.path.join(profile_dir, "run.profraw")},
                   timeout=60)


class ProcessEnd(unittest.TestCase):
    def test_a_failing_run_ends_through_exit_and_writes_coverage_data(self):
        with tempfile.TemporaryDirectory() as coverage_dir:
            done = run("--test-threads", "1", "--exact", "fails", "passes",
                       coverage_dir=coverage_dir)
            self.assertEqual(done.status, 101)
            self.assertIn(b"test fails ... FAILED\n", done.stdout)
            self.assertEqual(done.stderr, EXIT)
            self.assertNotEqual(coverage_files(coverage_dir), [])

    def test_a_passing_run_returns_to_main_and_ends_as_before(self):
        with tempfile.TemporaryDirectory() as coverage_dir:
            done = run("--exact", "passes", coverage_dir=coverage_dir)
            self.assertEqual((done.status, done.stderr), (0, AFTER_START + EXIT))
            self.assertNotEqual(coverage_files(coverage_dir), [])

    def test_a_passing_run_that_leaves_a_thread_running_ends_inside_platform_start(self):
        # exit would free the static vector that the thread reads (AddressSanitizer: a heap use
        # after free, then a hang); the run ends through quick_exit instead, without returning
        # to main, running atexit handlers or destroying anything.
        for format_name, report_end in PASSED_REPORT_ENDS.items():
            for threads in ("1", "8"):
                with (self.subTest(format=format_name, threads=threads),
                      tempfile.TemporaryDirectory() as coverage_dir):
                    started = time.monotonic()
                    done = run("-Z", "unstable-options", "--format", format_name,
                               "--test-threads", threads, "--exact", "leaves_a_thread_summing",
                               coverage_dir=coverage_dir)
                    self.assertLess(time.monotonic() - started, 30)
                    self.assertEqual((done.status, done.stderr), (0, b""))
                    self.assertTrue(
                        re.sub(rb'"exec_time": [0-9.e-]+', b'"exec_time": {time}',
                               e2e.normalize(done.stdout)).endswith(report_end), done.stdout)
                    self.assertNotEqual(coverage_files(coverage_dir), [])

    def test_a_run_that_leaves_a_thread_running_ends_at_once_with_its_coverage_data(self):
        with tempfile.TemporaryDirectory() as coverage_dir:
            started = time.monotonic()
            done = run("-Z", "unstable-options", "--fail-fast", "--test-threads", "2",
                       "--exact", "sleeps_for_a_minute", "fails", coverage_dir=coverage_dir)
            self.assertLess(time.monotonic() - started, 30)
            self.assertEqual(done.status, 101)
            self.assertIn(b"test fails ... FAILED\n", done.stdout)
            self.assertTrue(e2e.normalize(done.stdout).endswith(
                b"\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 2 filtered out; "
                b"finished in {time}\n\n"))
            # quick_exit: nothing is destroyed under the sleeping thread, no atexit handler runs.
            self.assertEqual(done.stderr, b"")
            self.assertNotEqual(coverage_files(coverage_dir), [])


@unittest.skipUnless(os.environ.get("PROJECT_PROFILE_FIXTURE"), "built by Clang only")
class ClangProfile(unittest.TestCase):
    def test_each_end_writes_the_profile(self):
        cases = [
            (["--exact", "passes"], 0, AFTER_START + EXIT),
            (["--exact", "fails"], 101, EXIT),
            (["--exact", "leaves_a_thread_summing"], 0, b""),
            (["-Z", "unstable-options", "--fail-fast", "--test-threads", "2", "--exact",
              "sleeps_for_a_minute", "fails"], 101, b""),
        ]
        for args, status, stderr in cases:
            with self.subTest(args=args), tempfile.TemporaryDirectory() as profile_dir:
                done = run_profiled(profile_dir, *args)
                self.assertEqual((done.status, done.stderr), (status, stderr))
                profile = os.path.join(profile_dir, "run.profraw")
                self.assertTrue(os.path.isfile(profile) and os.path.getsize(profile) > 0)


if __name__ == "__main__":
    unittest.main()
