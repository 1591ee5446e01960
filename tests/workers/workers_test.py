"""Runs in worker processes, end to end: the report of `--workers 4` is that of `--test-threads
4` in every format, a worker's end fails only its test, state shared between tests stays in its
worker, fail fast and exclusive tests hold, and no worker outlives its run."""

import json
import os
import re
import shutil
import signal
import tempfile
import time
import unittest

import e2e

FIXTURE = "worker_fixture"
UNSTABLE = {"RUNNER_UNSTABLE": "1"}
FIXTURE_PATH = os.path.realpath(os.path.join(e2e.BIN_DIR, FIXTURE))
# Sanitized builds leave the fatal signals to the runner, as in the hard-end tests; a worker
# killed at its end is not leak-checked.
SIGNALS_TO_THE_RUNNER = ("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                         "handle_abort=0")


def sanitizer_options():
    options = {}
    for name, extra in (("ASAN_OPTIONS", SIGNALS_TO_THE_RUNNER + ":detect_leaks=0"),
                        ("TSAN_OPTIONS", SIGNALS_TO_THE_RUNNER)):
        inherited = os.environ.get(name)
        options[name] = f"{inherited}:{extra}" if inherited else extra
    return options


def run(program, args, env=None):
    return e2e.run(program, args, env={**sanitizer_options(), **(env or {})})

# Durations differ from run to run: each is made 0.
_JSON_TIME = re.compile(rb'"exec_time": ?[0-9.e+-]+')
_XML_TIME = re.compile(rb'time="[0-9.]+"')
_XML_STAMP = re.compile(rb'timestamp="[^"]*"')


def same_durations(output):
    output = _JSON_TIME.sub(b'"exec_time": 0', e2e.normalize(output))
    return _XML_STAMP.sub(b'timestamp=""', _XML_TIME.sub(b'time="0"', output))


def live_workers():
    """The processes of the fixture's program that run now."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{entry}/exe") == FIXTURE_PATH:
                found.append(int(entry))
        except OSError:
            continue
    return found


def wait_for_no_worker(test, timeout=10):
    deadline = time.monotonic() + timeout
    while live_workers() and time.monotonic() < deadline:
        time.sleep(0.02)
    test.assertEqual(live_workers(), [])


def traced(test):
    folder = tempfile.mkdtemp()
    test.addCleanup(shutil.rmtree, folder)
    return os.path.join(folder, "trace")


def read_trace(path):
    """(what, name, time in ns) for each line of the trace file."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as file:
        return [(what, name, int(ns)) for what, name, ns in (line.split() for line in file)]


class ReportsAsThreads(unittest.TestCase):
    def compare(self, args, env=None, files=()):
        """Runs the report tests on four threads and in four workers; the ends are some 60 ms
        apart, so a loaded machine that changes their order gets another try."""
        def both():
            runs = []
            for how in (["--test-threads", "4"], ["--workers", "4"]):
                folder = tempfile.mkdtemp()
                self.addCleanup(shutil.rmtree, folder)
                paths = {name: os.path.join(folder, name) for name in files}
                run_env = {**UNSTABLE, **(env or {}), **{
                    variable: path for variable, path in paths.items()}}
                done = run(FIXTURE, [*how, *args, "report_"], env=run_env)
                written = []
                for path in paths.values():
                    with open(path, "rb") as file:
                        written.append(same_durations(file.read()))
                runs.append((done.status, same_durations(done.stdout),
                             e2e.normalize(done.stderr), written))
            return runs
        threads, workers = e2e.until_settled(both, lambda runs: runs[0] == runs[1])
        self.assertEqual(workers, threads)
        self.assertEqual(threads[0], 101)
        return threads

    def test_every_format_reports_the_same_bytes(self):
        for args in (["--format", "pretty"], ["--format", "terse"],
                     ["-Z", "unstable-options", "--format", "json", "--report-time"],
                     ["-Z", "unstable-options", "--format", "junit"],
                     ["--format", "pretty", "--show-output"]):
            with self.subTest(args=args):
                _, stdout, _, _ = self.compare(args)
                self.assertIn(b"running 8 tests" if "json" not in args and "junit" not in args
                              else b"report_f_prints_and_passes", stdout)

    def test_the_junit_file_and_the_log_file_are_the_same(self):
        _, _, _, written = self.compare(["--logfile", "log"], files=["XML_OUTPUT_FILE"])
        self.assertIn(b'<property name="answer" value="42"', written[0])


class WorkerEnds(unittest.TestCase):
    NOTES = {
        "crash_a_segfault": (b"before the segfault\n",
                             b"error: test `crash_a_segfault` received SIGSEGV\n",
                             b"the worker process running this test was killed by signal 11 "
                             b"(SIGSEGV)"),
        "crash_b_abort": (b"before the abort\n", b"error: test `crash_b_abort` received SIGABRT\n",
                          b"the worker process running this test was killed by signal 6 "
                          b"(SIGABRT)"),
        "crash_c_exit": (b"before the exit\n",
                         b"error: the process exited with status 3 while tests were running: "
                         b"crash_c_exit\n",
                         b"the worker process running this test exited with status 3"),
        "crash_d_sigkill": (b"before the kill\n", b"",
                            b"the worker process running this test was killed by signal 9 "
                            b"(SIGKILL)"),
        "crash_e_hangs": (b"before the hang\n", b"", b"test ran longer than 1 s"),
    }

    def test_each_end_fails_only_its_test_with_its_output_and_the_note(self):
        done = run(FIXTURE, ["--workers", "2", "crash_"])
        self.assertEqual(done.status, 101, done.stderr)
        stdout = e2e.normalize(done.stdout)
        for name, (output, report, note) in self.NOTES.items():
            with self.subTest(name=name):
                self.assertIn(f"test {name} ... FAILED\n".encode(), stdout)
                self.assertIn(f"---- {name} stdout ----\n".encode() + output + report +
                              (b"note: tests still running: " + name.encode() + b"\n"
                               if b"received" in report else b"") + b"note: " + note + b"\n",
                              stdout)
        self.assertIn(b"test crash_f_passes ... ok\n", stdout)
        self.assertIn(b"test crash_g_passes ... ok\n", stdout)
        self.assertTrue(stdout.endswith(b"test result: FAILED. 2 passed; 5 failed; 0 ignored; "
                                        b"0 measured; 42 filtered out; finished in {time}\n\n"))
        wait_for_no_worker(self)

    def test_the_json_stream_and_the_junit_document_hold_every_test(self):
        done = run(FIXTURE, ["-Z", "unstable-options", "--format", "json", "--workers", "2",
                                 "crash_"], env=UNSTABLE)
        self.assertEqual(done.status, 101, done.stderr)
        events = [json.loads(line) for line in done.stdout.splitlines()]
        ended = {event["name"]: event for event in events
                 if event.get("type") == "test" and event["event"] in ("ok", "failed")}
        self.assertEqual(sorted(ended), sorted([*self.NOTES, "crash_f_passes",
                                                "crash_g_passes"]))
        for name, (output, report, note) in self.NOTES.items():
            with self.subTest(name=name):
                self.assertEqual(ended[name]["event"], "failed")
                self.assertTrue(ended[name]["stdout"].encode().startswith(output + report))
                self.assertEqual(ended[name].get("message"), note.decode())
        self.assertEqual(events[-1]["event"], "failed")

        done = run(FIXTURE, ["-Z", "unstable-options", "--format", "junit", "--workers", "2",
                                 "crash_"], env=UNSTABLE)
        root = e2e.xml_root(self, done.stdout)
        cases = root.findall(".//testcase")
        self.assertEqual(len(cases), 7)
        self.assertEqual(sum(1 for case in cases if case.find("failure") is not None), 5)
        wait_for_no_worker(self)


    def test_a_worker_that_ends_before_it_is_ready_ends_the_run_with_its_error_output(self):
        done = run(FIXTURE, ["--workers", "2", "report_"], env={"E2E_WORKER_DIES_AT_START": "1"})
        self.assertEqual(done.status, 101)
        self.assertIn(b"the worker's static constructor gives up\n", done.stderr)
        self.assertTrue(done.stderr.endswith(
            b"error: a worker process ended before it was ready: it exited with status 7\n"),
            done.stderr)
        wait_for_no_worker(self)


class SharedState(unittest.TestCase):
    def test_a_static_variable_shared_between_tests_races_on_threads_but_not_in_workers(self):
        on_threads = run(FIXTURE, ["--test-threads", "4", "static_"])
        self.assertEqual(on_threads.status, 101)
        in_workers = run(FIXTURE, ["--workers", "4", "static_"])
        self.assertEqual(in_workers.status, 0, in_workers.stdout + in_workers.stderr)
        self.assertIn(b"8 passed; 0 failed", in_workers.stdout)


class Dealing(unittest.TestCase):
    def test_with_fail_fast_no_test_starts_once_the_failure_is_known(self):
        trace = traced(self)
        done = run(FIXTURE, ["-Z", "unstable-options", "--fail-fast", "--workers", "4",
                                 "fast_"], env={**UNSTABLE, "E2E_TRACE_FILE": trace})
        self.assertEqual(done.status, 101, done.stderr)
        self.assertIn(b"test fast_d_fails ... FAILED\n", done.stdout)
        entries = read_trace(trace)
        failed_at = next(ns for what, name, ns in entries if what == "fail")
        started = [(name, ns) for what, name, ns in entries if what == "start"]
        # Tests dealt before the failure ended may start a moment after it; none starts later.
        self.assertEqual([name for name, ns in started if ns > failed_at + 20_000_000], [])
        self.assertLess(len(started), 16)
        reported = re.findall(rb"test fast_(\w+) \.\.\. ", done.stdout)
        self.assertTrue({name.decode() for name in reported} <= {name for name, _ in started})

    def test_an_exclusive_test_overlaps_no_other(self):
        trace = traced(self)
        done = run(FIXTURE, ["--workers", "4", "span_"], env={"E2E_TRACE_FILE": trace})
        self.assertEqual(done.status, 0, done.stderr)
        spans = {}
        for what, name, ns in read_trace(trace):
            spans.setdefault(name, {})[what] = ns
        self.assertEqual(len(spans), 8)
        for alone in ("c", "f"):
            for other, span in spans.items():
                if other != alone:
                    with self.subTest(alone=alone, other=other):
                        self.assertTrue(span["end"] < spans[alone]["begin"]
                                        or span["begin"] > spans[alone]["end"])


class Signals(unittest.TestCase):
    def signalled_run(self, how, number):
        trace = traced(self)
        process = e2e.start(self, FIXTURE, [*how, "2", "long_"],
                            env={**sanitizer_options(), "E2E_TRACE_FILE": trace})
        deadline = time.monotonic() + 30
        while len(read_trace(trace)) < 2 and time.monotonic() < deadline:
            time.sleep(0.01)
        done = e2e.signalled(process, number)
        return e2e.Completed(done.status, e2e.normalize(done.stdout), done.stderr)

    def test_a_signal_from_outside_ends_the_workers_and_the_report_is_that_of_threads(self):
        for number in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=number):
                in_workers = self.signalled_run(["--workers"], number)
                wait_for_no_worker(self)
                on_threads = self.signalled_run(["--test-threads"], number)
                self.assertEqual((in_workers.status, in_workers.stdout),
                                 (on_threads.status, on_threads.stdout))
                self.assertEqual(in_workers.status, -number)
                self.assertIn(b"the run received " + signal.Signals(number).name.encode(),
                              in_workers.stdout)

    def test_no_worker_outlives_a_coordinator_that_is_killed(self):
        self.signalled_run(["--workers"], signal.SIGKILL)
        wait_for_no_worker(self)


class Layer(unittest.TestCase):
    def test_set_up_test_suite_runs_once_in_each_worker_and_a_death_test_runs_in_one(self):
        done = run("layer_worker_fixture", ["--format", "pretty", "--workers", "4"])
        self.assertEqual(done.status, 0, done.stdout + done.stderr)
        self.assertIn(b"test result: ok. 9 passed; 0 failed", done.stdout)
        done = run("layer_worker_fixture",
                       ["--format", "pretty", "--workers", "2", "DeathInWorker"])
        self.assertEqual(done.status, 0, done.stdout + done.stderr)
        self.assertIn(b"test DeathInWorker.EndsBySigint ... ok\n", done.stdout)


class Settings(unittest.TestCase):
    def test_a_bad_count_is_refused_naming_the_option_or_the_variable(self):
        done = run(FIXTURE, ["--workers", "0"])
        self.assertEqual((done.status, done.stderr),
                         (101, b"error: argument for --workers must not be 0\n"))
        done = run(FIXTURE, ["report_a"], env={"RUNNER_WORKERS": "x"})
        self.assertEqual(done.status, 101)
        self.assertIn(b"invalid value `x` for RUNNER_WORKERS: it should be a positive integer",
                      done.stderr)

    def test_the_variable_runs_the_tests_in_workers_and_the_option_wins_over_threads(self):
        done = run(FIXTURE, ["--test-threads", "4", "static_"], env={"RUNNER_WORKERS": "4"})
        self.assertEqual(done.status, 0, done.stdout)
        # The thread count is not read when workers are asked for.
        done = run(FIXTURE, ["--workers", "4", "static_"], env={"RUNNER_TEST_THREADS": "x"})
        self.assertEqual(done.status, 0, done.stdout + done.stderr)

    def test_one_worker_reports_as_one_thread(self):
        def both():
            return [same_durations(run(FIXTURE, [*how, "report_"]).stdout)
                    for how in (["--test-threads", "1"], ["--workers", "1"])]
        threads, workers = e2e.until_settled(both, lambda runs: runs[0] == runs[1])
        self.assertEqual(workers, threads)


if __name__ == "__main__":
    unittest.main()
