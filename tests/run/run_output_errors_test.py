"""The log file and failing standard output, end to end on the runner fixture."""

import os
import subprocess
import tempfile
import unittest

import e2e
from fixture_report import IGNORE_MESSAGE, NAMES, TESTS, test_position

FIXTURE = "runner_fixture"
WARNING = b"warning: `--logfile` is deprecated"
IO_ERROR = b"error: io error when listing tests: "


def run_with_stdout(args, stdout_setup):
    """Runs the fixture with standard output replaced by what stdout_setup does in the child."""
    done = subprocess.run([os.path.join(e2e.BIN_DIR, FIXTURE), *args],
                          env=e2e.clean_environment(), stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          preexec_fn=stdout_setup, timeout=120)
    return done.returncode, done.stderr


class LogFile(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.dir.name, "run.log")

    def tearDown(self):
        self.dir.cleanup()

    def read_log(self):
        with open(self.path, "rb") as log:
            return log.read()

    def test_run_writes_one_line_per_outcome(self):
        with open(self.path, "wb") as old:
            old.write(b"left over from an earlier run\n" * 100)
        done = e2e.run(FIXTURE, ["--logfile", self.path, "--test-threads", "1"])
        self.assertEqual(done.status, 101)
        self.assertTrue(done.stdout.startswith(WARNING + b"\nrunning 13 tests\n"))
        self.assertEqual(self.read_log(), (
            b"failed fails_by_panic\n"
            b"failed fails_with_returned_text\n"
            b"ignored ignored_plain\n"
            b"ignored: " + IGNORE_MESSAGE.encode() + b" ignored_with_message\n"
            b"ok passes\n"
            b"ok prints_then_passes\n"
            b"ok should_panic_expected_matches\n"
            b"failed: panic did not contain expected string\n"
            b"      panic message: \"a boom happened\"\n"
            b" expected substring: \"other\" should_panic_expected_mismatch\n"
            b"failed: expected panic with string value,\n"
            b" found non-string value: `int`\n"
            b"     expected substring: \"text\" should_panic_non_text_value\n"
            b"ok should_panic_passes\n"
            b"failed: test did not panic as expected at "
            + test_position("should_panic_without_panic").encode()
            + b" should_panic_without_panic\n"
            b"ok sleeps_30ms\n"
            b"failed thread_panics_after_printing\n"))

    def test_parallel_run_logs_every_outcome(self):
        done = e2e.run(FIXTURE, ["--logfile", self.path, "--test-threads", "4", "passes"])
        self.assertEqual(done.status, 0)
        self.assertEqual(sorted(self.read_log().splitlines()),
                         [b"ok passes", b"ok prints_then_passes", b"ok should_panic_passes"])

    def test_timed_run_logs_the_duration(self):
        done = e2e.run(FIXTURE, ["-Z", "unstable-options", "--report-time", "--logfile", self.path,
                                 "--exact", "sleeps_30ms"], env={"RUNNER_UNSTABLE": "1"})
        self.assertEqual(done.status, 0)
        self.assertRegex(self.read_log(), rb"^ok sleeps_30ms <0\.0[3-9]\ds>\n$")

    def test_listing_writes_kind_and_name(self):
        done = e2e.run(FIXTURE, ["--list", "--logfile", self.path, "ignored"])
        self.assertEqual(done.status, 0)
        self.assertEqual(done.stdout, WARNING + b"ignored_plain: test\nignored_with_message: test\n"
                                                b"\n2 tests, 0 benchmarks\n")
        self.assertEqual(self.read_log(), b"test ignored_plain\ntest ignored_with_message\n")

    def test_log_file_never_takes_the_place_of_a_closed_standard_output(self):
        for args in (["--test-threads", "1"], ["--list"]):
            status, stderr = run_with_stdout(["--logfile", self.path, *args], lambda: os.close(1))
            self.assertEqual(status, 101, args)
            self.assertEqual(stderr, IO_ERROR + b"InvalidHandle (os error 9: Bad file descriptor)\n",
                             args)
            self.assertEqual(self.read_log(), b"", args)

    def test_log_file_in_a_missing_directory_fails_before_any_test(self):
        missing = os.path.join(self.dir.name, "missing", "run.log")
        for args in (["--test-threads", "1"], ["--list"]):
            done = e2e.run(FIXTURE, ["--logfile", missing, *args])
            self.assertEqual(done.status, 101, args)
            self.assertEqual(done.stdout, WARNING, args)
            self.assertEqual(done.stderr, IO_ERROR
                             + b"NotFound (os error 2: No such file or directory)\n", args)


class StandardOutput(unittest.TestCase):
    def test_full_device_ends_the_run_with_the_io_error(self):
        for args in (["--test-threads", "1"], ["--test-threads", "4"], ["--list"]):
            with open("/dev/full", "wb") as full:
                done = e2e.run(FIXTURE, args, stdout=full)
            self.assertEqual(done.status, 101, args)
            self.assertEqual(done.stderr, IO_ERROR
                             + b"StorageFull (os error 28: No space left on device)\n", args)

    def test_closed_standard_output_ends_the_run_with_the_io_error(self):
        for args in (["--test-threads", "1"], ["--list"]):
            status, stderr = run_with_stdout(args, lambda: os.close(1))
            self.assertEqual(status, 101, args)
            self.assertEqual(stderr, IO_ERROR + b"InvalidHandle (os error 9: Bad file descriptor)\n",
                             args)

    def test_reader_gone_ends_the_run_with_the_io_error_not_a_signal(self):
        for args in (["--test-threads", "1"], ["--list"]):
            read_end, write_end = os.pipe()
            os.close(read_end)
            try:
                done = subprocess.run([os.path.join(e2e.BIN_DIR, FIXTURE), *args],
                                      env=e2e.clean_environment(), stdin=subprocess.DEVNULL,
                                      stdout=write_end, stderr=subprocess.PIPE, timeout=120)
            finally:
                os.close(write_end)
            self.assertEqual(done.returncode, 101, args)
            self.assertEqual(done.stderr, IO_ERROR + b"BrokenPipe (os error 32: Broken pipe)\n",
                             args)


if __name__ == "__main__":
    unittest.main()
