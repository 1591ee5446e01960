"""How a run ends, on a fixture built for coverage: a failing run goes through exit (atexit
handlers run, coverage data is written), a run that leaves a test's thread running goes
through quick_exit and still writes its coverage data."""

import os
import tempfile
import time
import unittest

import e2e

FIXTURE = "runner_coverage_fixture"
ATEXIT = b"the atexit handler ran\n"
# Opens the gate of -Z unstable-options, for --fail-fast.
UNSTABLE = {"RUNNER_UNSTABLE": "1"}


def coverage_files(directory):
    return [name for _, _, names in os.walk(directory) for name in names
            if name.endswith(".gcda")]


def run(*args, coverage_dir):
    return e2e.run(FIXTURE, list(args), env={**UNSTABLE, "GCOV_PREFIX": coverage_dir}, timeout=60)


class ProcessEnd(unittest.TestCase):
    def test_a_failing_run_ends_through_exit_and_writes_coverage_data(self):
        with tempfile.TemporaryDirectory() as coverage_dir:
            done = run("--test-threads", "1", "--exact", "fails", "passes",
                       coverage_dir=coverage_dir)
            self.assertEqual(done.status, 101)
            self.assertIn(b"test fails ... FAILED\n", done.stdout)
            self.assertEqual(done.stderr, ATEXIT)
            self.assertNotEqual(coverage_files(coverage_dir), [])

    def test_a_passing_run_ends_as_before(self):
        with tempfile.TemporaryDirectory() as coverage_dir:
            done = run("--exact", "passes", coverage_dir=coverage_dir)
            self.assertEqual((done.status, done.stderr), (0, ATEXIT))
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
                b"\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 1 filtered out; "
                b"finished in {time}\n\n"))
            # quick_exit: nothing is destroyed under the sleeping thread, no atexit handler runs.
            self.assertEqual(done.stderr, b"")
            self.assertNotEqual(coverage_files(coverage_dir), [])


if __name__ == "__main__":
    unittest.main()
