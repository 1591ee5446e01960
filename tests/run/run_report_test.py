"""The runner fixture run end to end: selection, order, threads, capture and statuses."""

import json
import os
import re
import tempfile
import unittest

import e2e
from fixture_report import (FAILURE_OUTPUT, IGNORE_MESSAGE, NAMES, NOTE, TESTS, name_part,
                            panic_report, result_line, running, section, summary)

FIXTURE = "runner_fixture"
UNSTABLE = {"RUNNER_UNSTABLE": "1"}


def run(*args, env=None):
    done = e2e.run(FIXTURE, list(args), env=env)
    return done.status, e2e.normalize(done.stdout), e2e.normalize(done.stderr)


def failing_entries(with_note):
    """(name, output) of every failing test of a default run; the note follows the panic report
    of `with_note`, the first test to panic."""
    return [(name, FAILURE_OUTPUT[name] + (NOTE if name == with_note else b""))
            for name, _, word in TESTS if word == "FAILED"]


def full_serial_report():
    lines = b"".join(result_line(name, word) for name, _, word in TESTS)
    return (running(13) + lines + section(b"failures", failing_entries("fails_by_panic"))
            + summary(5, 6, 2))


def result_names(report):
    """The names of the result lines of a single-threaded pretty report, in order."""
    return re.findall(rb"^test (\S+) (?:- should panic )?\.\.\. ", report, re.M)


class SerialRun(unittest.TestCase):
    def test_one_thread_reports_every_test_in_table_order(self):
        status, out, err = run("--test-threads", "1")
        self.assertEqual(status, 101)
        self.assertEqual(err, b"")
        self.assertEqual(out, full_serial_report())

    def test_thread_count_variable_gives_the_default(self):
        status, out, _ = run(env={"RUNNER_TEST_THREADS": "1"})
        self.assertEqual(status, 101)
        self.assertEqual(out, full_serial_report())

    def test_bad_thread_count_variable_is_fatal_for_a_run_only(self):
        status, out, err = run(env={"RUNNER_TEST_THREADS": "abc"})
        self.assertEqual(status, 101)
        self.assertEqual(out, b"")
        self.assertRegex(err, rb"^\nthread 'main' \(\{id\}\) panicked at [^\n]+:\n"
                              rb"invalid value `abc` for RUNNER_TEST_THREADS: "
                              rb"it should be a positive integer\n")
        for args in (["--list"], ["--test-threads", "1", "passes"]):
            status, _, err = run(*args, env={"RUNNER_TEST_THREADS": "abc"})
            self.assertEqual((status, err), (0, b""), args)


class ParallelRun(unittest.TestCase):
    def check_parallel_report(self, out):
        head = running(13)
        self.assertTrue(out.startswith(head))
        body, failures = out[len(head):].split(b"\nfailures:\n", 1)
        for name, _, word in TESTS:
            line = result_line(name, word)
            self.assertIn(line, body)
            body = body.replace(line, b"", 1)
        self.assertEqual(body, b"")
        # Whichever test panicked first carries the note; a passing should-panic test may.
        self.assertLessEqual(failures.count(NOTE), 1)
        failures = failures.replace(NOTE, b"")
        blocks, names_and_summary = failures.split(b"\nfailures:\n", 1)
        entries = failing_entries(None)
        expected_blocks = [b"---- " + n.encode() + b" stdout ----\n" + o + b"\n"
                           for n, o in entries if o]
        self.assertTrue(blocks.startswith(b"\n"))
        blocks = blocks[1:]
        for block in expected_blocks:
            self.assertIn(block, blocks)
            blocks = blocks.replace(block, b"", 1)
        self.assertEqual(blocks, b"")
        self.assertEqual(names_and_summary,
                         b"".join(b"    " + n.encode() + b"\n" for n, _ in entries)
                         + summary(5, 6, 2))

    def test_several_threads_report_every_outcome_once(self):
        for threads in ("2", "4", "13"):
            status, out, err = run("--test-threads", threads)
            self.assertEqual((status, err), (101, b""), threads)
            self.check_parallel_report(out)

    def test_more_threads_than_tests_run_as_many_as_there_are_tests(self):
        for count in ("1000000000", str(e2e.SIZE_MAX)):
            for args, env in ((["--test-threads", count], None),
                              ([], {"RUNNER_TEST_THREADS": count})):
                with self.subTest(count=count, variable=env is not None):
                    status, out, err = run(*args, env=env)
                    self.assertEqual((status, err), (101, b""))
                    self.check_parallel_report(out)
                    status, out, err = run(*args, "-Z", "unstable-options", "--format", "json",
                                           env={**(env or {}), **UNSTABLE})
                    self.assertEqual((status, err), (101, b""))
                    events = [json.loads(line) for line in out.decode().splitlines()]
                    self.assertEqual([(e["type"], e["event"]) for e in events].count(
                        ("test", "started")), 13)
                    self.assertEqual((events[-1]["type"], events[-1]["event"]),
                                     ("suite", "failed"))

    def test_default_thread_count_runs_in_parallel(self):
        status, out, _ = run()
        self.assertEqual(status, 101)
        self.check_parallel_report(out)


class Selection(unittest.TestCase):
    CASES = [
        (["passes"], ["passes", "prints_then_passes", "should_panic_passes"], 0, 10),
        (["--exact", "passes"], ["passes"], 0, 12),
        (["--exact", "pass"], [], 0, 13),
        (["passes", "sleeps"], ["passes", "prints_then_passes", "should_panic_passes",
                                "sleeps_30ms"], 0, 9),
        (["passes", "--skip", "should"], ["passes", "prints_then_passes"], 0, 11),
        (["--skip", "should", "--skip", "fail", "--skip", "ignored", "--skip", "thread"],
         ["passes", "prints_then_passes", "sleeps_30ms"], 0, 10),
        (["--exact", "--skip", "passes", "pass"], [], 0, 13),
        (["-Z", "unstable-options", "--exclude-should-panic", "--skip", "fail"],
         ["ignored_plain", "ignored_with_message", "passes", "prints_then_passes", "sleeps_30ms",
          "thread_panics_after_printing"], 101, 7),
    ]

    def test_filters_and_skips(self):
        for args, names, status, filtered in self.CASES:
            got_status, out, err = run("--test-threads", "1", *args, env=UNSTABLE)
            self.assertEqual((got_status, err), (status, b""), args)
            self.assertEqual(result_names(out), [n.encode() for n in names], args)
            self.assertIn(f"; {filtered} filtered out;".encode(), out, args)
            self.assertTrue(out.startswith(running(len(names))), args)

    def test_no_test_left(self):
        status, out, _ = run("--exact", "pass")
        self.assertEqual(status, 0)
        self.assertEqual(out, running(0) + summary(0, 0, 0, 13))


class IgnoredTests(unittest.TestCase):
    def test_ignored_runs_only_the_ignored_tests(self):
        status, out, _ = run("--ignored", "--test-threads", "1")
        self.assertEqual(status, 101)
        entries = [("ignored_plain", panic_report("ignored_plain", "ignored_plain ran") + NOTE),
                   ("ignored_with_message",
                    panic_report("ignored_with_message", "ignored_with_message ran"))]
        self.assertEqual(out, running(2) + result_line("ignored_plain", "FAILED")
                         + result_line("ignored_with_message", "FAILED")
                         + section(b"failures", entries) + summary(0, 2, 0, 11))

    def test_include_ignored_runs_all(self):
        status, out, _ = run("--include-ignored", "--test-threads", "1")
        self.assertEqual(status, 101)
        self.assertEqual(result_names(out), [n.encode() for n in NAMES])
        self.assertIn(result_line("ignored_plain", "FAILED"), out)
        self.assertTrue(out.endswith(summary(5, 8, 0)))

    def test_bench_alone_reports_every_test_ignored(self):
        status, out, err = run("--bench", "--test-threads", "1")
        self.assertEqual((status, err), (0, b""))
        lines = b"".join(result_line(name, "ignored, " + IGNORE_MESSAGE
                                     if name == "ignored_with_message" else "ignored")
                         for name in NAMES)
        self.assertEqual(out, running(13) + lines + summary(0, 0, 13))

    def test_bench_with_test_runs_the_tests(self):
        status, out, _ = run("--bench", "--test", "--test-threads", "1")
        self.assertEqual(status, 101)
        self.assertEqual(out, full_serial_report())


class FailFast(unittest.TestCase):
    def test_serial_fail_fast_starts_no_test_after_the_failure(self):
        status, out, _ = run("-Z", "unstable-options", "--fail-fast", "--test-threads", "1",
                             "--skip", "fails", env=UNSTABLE)
        self.assertEqual(status, 101)
        # The passing should-panic test before it panicked first and got the note.
        entries = [("should_panic_expected_mismatch",
                    FAILURE_OUTPUT["should_panic_expected_mismatch"])]
        self.assertEqual(out, running(11)
                         + result_line("ignored_plain", "ignored")
                         + result_line("ignored_with_message", "ignored, " + IGNORE_MESSAGE)
                         + result_line("passes", "ok")
                         + result_line("prints_then_passes", "ok")
                         + result_line("should_panic_expected_matches", "ok")
                         + result_line("should_panic_expected_mismatch", "FAILED")
                         + section(b"failures", entries) + summary(3, 1, 2, 2))

    def test_parallel_fail_fast_stops_early(self):
        status, out, _ = run("-Z", "unstable-options", "--fail-fast", "--test-threads", "2",
                             env=UNSTABLE)
        self.assertEqual(status, 101)
        finished = re.findall(rb"^test \S+ (?:- should panic )?\.\.\. ", out, re.M)
        self.assertLess(len(finished), 13)
        self.assertRegex(out, rb"test result: FAILED\. \d+ passed; [1-9]\d* failed;")

    def test_parallel_fail_fast_launches_no_test_after_the_failure(self):
        # fails_at_once fails while holds_its_thread holds the other thread: no thread is free
        # before the failure, and none of the tests after them may run, reported or not.
        program = "runner_fail_fast_fixture"
        source = "tests/run/fixture/fail_fast_fixture.cpp"
        failure = e2e.panic_report("fails_at_once",
                                   e2e.source_position(source, "CHECK_EQ(1 + 1, 3);"),
                                   "assertion `left == right` failed\n  left: 2\n right: 3")
        report = (running(10) + result_line("fails_at_once", "FAILED")
                  + section(b"failures", [("fails_at_once", failure + NOTE)])
                  + summary(0, 1, 0))
        # A launch after the failure races with the end of the process: several runs.
        for attempt in range(20):
            with self.subTest(attempt=attempt), tempfile.TemporaryDirectory() as scratch:
                trace = os.path.join(scratch, "trace")
                e2e.checked_run(self, program, ["-Z", "unstable-options", "--fail-fast",
                                                "--test-threads", "2"],
                                env={**UNSTABLE, "E2E_TRACE_FILE": trace,
                                     "E2E_STARTED_FILE": os.path.join(scratch, "started")},
                                status=101, stdout=report, timeout=90)
                traced = []
                if os.path.exists(trace):
                    with open(trace, encoding="ascii") as lines:
                        traced = lines.read().split()
                self.assertEqual(traced, [], "the numbers of the traces tests that ran")


class Capture(unittest.TestCase):
    def test_show_output_lists_what_passing_tests_printed(self):
        status, out, _ = run("--show-output", "--test-threads", "1", "passes")
        self.assertEqual(status, 0)
        successes = [("passes", b""), ("prints_then_passes", b"to stdout\nto stderr\n"),
                     ("should_panic_passes", panic_report("should_panic_passes",
                                                          "any panic will do") + NOTE)]
        self.assertEqual(out, running(3) + result_line("passes", "ok")
                         + result_line("prints_then_passes", "ok")
                         + result_line("should_panic_passes", "ok")
                         + section(b"successes", successes) + summary(3, 0, 0, 10))

    def test_no_capture_prints_while_the_test_runs(self):
        for args, env in ((["--no-capture"], None), ([], {"RUNNER_NOCAPTURE": "1"})):
            status, out, err = run("--test-threads", "1", "prints_then", *args, env=env)
            self.assertEqual(status, 0)
            self.assertEqual(out, running(1) + name_part("prints_then_passes").encode()
                             + b"to stdout\nok\n" + summary(1, 0, 0, 12))
            self.assertEqual(err, b"to stderr\n")

    def test_no_capture_failure_lists_the_name_alone(self):
        status, out, err = run("--no-capture", "--test-threads", "1", "fails_by_panic")
        self.assertEqual(status, 101)
        self.assertEqual(err, panic_report("fails_by_panic", "the answer was wrong") + NOTE)
        self.assertEqual(out, running(1) + result_line("fails_by_panic", "FAILED")
                         + section(b"failures", [("fails_by_panic", b"")]) + summary(0, 1, 0, 12))


class Shuffle(unittest.TestCase):
    def run_order(self, *args):
        status, out, _ = run("-Z", "unstable-options", "--test-threads", "1", *args, env=UNSTABLE)
        self.assertEqual(status, 101)
        return out.split(b"\n")[1], result_names(out)

    def test_seed_reproduces_its_order(self):
        header, first = self.run_order("--shuffle-seed", "42")
        self.assertEqual(header, b"running 13 tests (shuffle seed: 42)")
        self.assertEqual(self.run_order("--shuffle-seed", "42")[1], first)
        self.assertNotEqual(first, [n.encode() for n in NAMES])
        self.assertEqual(sorted(first), [n.encode() for n in NAMES])

    def test_time_based_seed_is_reported_and_reproduces(self):
        header, order = self.run_order("--shuffle")
        seed = re.fullmatch(rb"running 13 tests \(shuffle seed: (\d+)\)", header)
        self.assertIsNotNone(seed)
        self.assertEqual(self.run_order("--shuffle-seed", seed.group(1).decode())[1], order)


class TimeLimits(unittest.TestCase):
    TIME_ENV = {"RUNNER_UNSTABLE": "1", "RUNNER_TEST_TIME_INTEGRATION": "1,10"}

    def test_ensure_time_fails_a_test_past_its_critical_time(self):
        status, out, _ = run("-Z", "unstable-options", "--ensure-time", "--exact", "sleeps_30ms",
                             env=self.TIME_ENV)
        self.assertEqual(status, 101)
        out = re.sub(rb"<\d+\.\d{3}s>", b"<{t}>", out)
        self.assertEqual(out, running(1) + b"test sleeps_30ms ... FAILED (time limit exceeded) <{t}>\n"
                         + section(b"failures (time limit exceeded)", [("sleeps_30ms", b"")])
                         + summary(0, 1, 0, 12))

    def test_report_time_only_shows_the_time(self):
        status, out, _ = run("-Z", "unstable-options", "--report-time", "--exact", "sleeps_30ms",
                             env=self.TIME_ENV)
        self.assertEqual(status, 0)
        self.assertRegex(out, rb"\ntest sleeps_30ms \.\.\. ok <\d\.\d{3}s>\n")


class EntryOutcomes(unittest.TestCase):
    def test_help_goes_to_standard_output_with_status_0(self):
        done = e2e.checked_run(self, FIXTURE, ["--help"], status=0)
        self.assertTrue(done.stdout.startswith(b"Usage: "))

    def test_option_error_is_one_line_on_standard_error(self):
        e2e.checked_run(self, FIXTURE, ["--bogus"], status=101, stdout=b"",
                        stderr=b"error: Unrecognized option: 'bogus'\n")

    def test_listing_shows_the_selection_in_table_order(self):
        e2e.checked_run(self, FIXTURE, ["--list", "--ignored"], status=0,
                        stdout=b"ignored_plain: test\nignored_with_message: test\n\n"
                               b"2 tests, 0 benchmarks\n")


if __name__ == "__main__":
    unittest.main()
