"""Tests past their time limit that hold a lock of C stdio, or print for good: the run ends
with its report whole all the same, and in json and junit nothing follows the report on
standard output. Every run is bounded, so that a run that hangs fails instead."""

import json
import os
import re
import subprocess
import unittest

import e2e

FIXTURE = "runner_held_stream_fixture"
GATE = {"RUNNER_UNSTABLE": ""}
# Far above a run of a test with a limit of one second, far below CTest's own limit.
BOUND = 30
_EXEC_TIME = re.compile(rb'"exec_time": [0-9.e-]+')

REPORTS = {
    "pretty": (b"\nrunning 1 test\ntest {name} ... FAILED\n\nfailures:\n\n"
               b"---- {name} stdout ----\nnote: test ran longer than 1 s\n\nfailures:\n    {name}\n\n"
               b"test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 7 filtered out; "
               b"finished in {time}\n\n"),
    "terse": (b"\nrunning 1 test\n{name} --- FAILED\n\nfailures:\n\n"
              b"---- {name} stdout ----\nnote: test ran longer than 1 s\n\nfailures:\n    {name}\n\n"
              b"test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 7 filtered out; "
              b"finished in {time}\n\n"),
    "json": (b'{ "type": "suite", "event": "started", "test_count": 1 }\n'
             b'{ "type": "test", "event": "started", "name": "{name}" }\n'
             b'{ "type": "test", "name": "{name}", "event": "failed", '
             b'"message": "test ran longer than 1 s" }\n'
             b'{ "type": "suite", "event": "failed", "passed": 0, "failed": 1, "ignored": 0, '
             b'"measured": 0, "filtered_out": 7, "exec_time": {time} }\n'),
    "junit": (b'<?xml version="1.0" encoding="UTF-8"?><testsuites><testsuite name="test" '
              b'package="test" id="0" errors="0" failures="1" tests="1" skipped="0" >'
              b'<testcase classname="crate" name="{name}" time="0">'
              b'<failure message="test ran longer than 1 s" type="assert"/></testcase>'
              b'<system-out/><system-err/></testsuite></testsuites>\n'),
}


def run_bounded(test, args, open_stdin=False):
    """Runs the fixture, with standard input a pipe that stays open for the whole run when
    `open_stdin` is set (else /dev/null); a run still going after BOUND seconds is killed and
    fails the test."""
    read_end, write_end = os.pipe()
    try:
        process = subprocess.Popen([os.path.join(e2e.BIN_DIR, FIXTURE), *args],
                                   env=e2e.clean_environment(GATE),
                                   stdin=read_end if open_stdin else subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.close(read_end)
        try:
            stdout, stderr = process.communicate(timeout=BOUND)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            test.fail(f"{args} still ran after {BOUND} s")
    finally:
        os.close(write_end)
    return process.returncode, stdout, stderr


def normalize(output):
    return _EXEC_TIME.sub(b'"exec_time": {time}', e2e.normalize(output))


class HeldLocks(unittest.TestCase):
    # reads_stdin waits in getchar on a pipe that stays open for the whole run, holding stdin's
    # lock; holds_stdout takes the lock of the stream that `stdout` names and never gives it back.
    def test_a_test_past_its_limit_that_holds_a_stdio_lock_does_not_hold_the_run(self):
        for name, open_stdin in (("reads_stdin", True), ("holds_stdout", False)):
            for format_name, report in REPORTS.items():
                for threads in ("1", "8"):
                    with self.subTest(test=name, format=format_name, threads=threads):
                        status, stdout, stderr = run_bounded(
                            self, ["-Z", "unstable-options", "--format", format_name,
                                   "--test-threads", threads, "--exact", name], open_stdin)
                        self.assertEqual((status, stderr), (101, b""))
                        self.assertEqual(normalize(stdout),
                                         report.replace(b"{name}", name.encode()))


class AfterTheReport(unittest.TestCase):
    # spin_print, past its time limit, and the thread that detaches_a_printer leaves print
    # through the rest of the run and the end of the report until the process ends; slow_ok
    # keeps the run going meanwhile.
    def test_in_json_and_junit_output_after_the_report_goes_to_standard_error(self):
        for format_name in ("json", "junit"):
            for threads in ("1", "8"):
                with self.subTest(format=format_name, threads=threads):
                    status, stdout, stderr = run_bounded(
                        self, ["-Z", "unstable-options", "--format", format_name,
                               "--test-threads", threads, "--skip", "reads_stdin",
                               "--skip", "holds_stdout"])
                    self.assertEqual(status, 101)
                    if format_name == "json":
                        events = [json.loads(line) for line in stdout.splitlines()]
                        self.assertEqual(events[-1]["type"], "suite")
                        self.assertEqual(
                            sorted((event.get("name"), event["event"]) for event in events
                                   if event["type"] == "test" and event["event"] != "started"),
                            [("detaches_a_printer", "ok"), ("passes_a", "ok"), ("passes_b", "ok"),
                             ("passes_c", "ok"), ("slow_ok", "ok"), ("spin_print", "failed")])
                    else:
                        root = e2e.xml_root(self, stdout)
                        self.assertEqual(
                            sorted(case.get("name") for case in root.iter("testcase")),
                            ["detaches_a_printer", "passes_a", "passes_b", "passes_c", "slow_ok",
                             "spin_print"])
                    # What the threads wrote once their tests had ended or were abandoned: "spin"
                    # and line ends, the two threads' writes interleaved.
                    self.assertEqual(stderr.replace(b"spin", b"").replace(b"\n", b""), b"")


if __name__ == "__main__":
    unittest.main()
