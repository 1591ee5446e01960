"""Tests that run too long, on the built long-runs fixture: time limits that fail a test and let
the run go on, and signals from outside that end the run with its report."""

import json
import os
import resource
import select
import signal
import subprocess
import tempfile
import time
import unittest

import e2e

FIXTURE = "runner_long_runs_fixture"
GATE = {"RUNNER_UNSTABLE": ""}
JSON = ["-Z", "unstable-options", "--format", "json"]
LIMIT = {"RUNNER_TEST_TIMEOUT": "1"}
NOT_RUN = "not run: every test thread is held by a test that ran out of time"


def run(*args, env=None):
    return e2e.run(FIXTURE, list(args), env=env, timeout=60)


def summary(passed, failed, filtered_out):
    return (f"\ntest result: FAILED. {passed} passed; {failed} failed; 0 ignored; 0 measured; "
            f"{filtered_out} filtered out; finished in {{time}}\n\n").encode()


def failures(*blocks):
    """The failures section over (name, output) pairs, listed by name."""
    text = b"\nfailures:\n\n"
    for name, output in blocks:
        text += f"---- {name} stdout ----\n".encode() + output + b"\n"
    text += b"\nfailures:\n"
    for name in sorted(name for name, _ in blocks):
        text += f"    {name}\n".encode()
    return text


def json_lines(test, stdout):
    """Every line of the stream, each of which must parse."""
    test.assertTrue(stdout.endswith(b"\n"), stdout)
    return [json.loads(line) for line in stdout.decode("utf-8").splitlines()]


def xml_document(test, path):
    """The JUnit file, read whole by a strict parser; `query` reads it by XPath (libxml2)."""
    e2e.xml_root(test, path)

    def query(expression):
        done = subprocess.run(["xmllint", "--xpath", expression, path], capture_output=True)
        return done.stdout.decode("utf-8").strip()

    return query


def junit_path(test):
    """A file for XML_OUTPUT_FILE, removed after `test`."""
    handle, path = tempfile.mkstemp(suffix=".xml")
    os.close(handle)
    test.addCleanup(os.remove, path)
    return path


def overdue(number):
    return f"hangs {number} wrote this\nnote: test ran longer than 1 s".encode()


class TimeLimit(unittest.TestCase):
    def test_an_overdue_test_fails_and_the_tests_after_it_run(self):
        overdue_line, passed_line = b"test hangs::one ... FAILED\n", b"test passes ... ok\n"
        # With more than one thread the passing test is done long before the other.
        for threads, lines in (("1", overdue_line + passed_line), ("4", passed_line + overdue_line)):
            with self.subTest(threads=threads):
                # The test never returns: that the run ends shows it did not wait for it.
                done = run("--test-threads", threads, "--exact", "hangs::one", "passes",
                           env=LIMIT)
                e2e.assert_ended(self, done, status=101,
                                 stdout=b"\nrunning 2 tests\n" + lines
                                 + failures(("hangs::one", overdue(1))) + summary(1, 1, 6))

    def test_once_four_threads_are_held_the_remaining_tests_do_not_run(self):
        done = run("--test-threads", "1", "--exact", "hangs::one", "hangs::two", "hangs::three",
                   "hangs::four", "hangs::five", "passes", env=LIMIT)
        # Four limits one after another, none of the tests ever returning: the fifth test never
        # starts.
        self.assertEqual(done.status, 101)
        names = ["hangs::five", "hangs::four", "hangs::one", "hangs::three"]
        blocks = [(name, overdue(number)) for name, number in zip(names, (5, 4, 1, 3))]
        blocks += [(name, f"note: {NOT_RUN}".encode()) for name in ("hangs::two", "passes")]
        self.assertEqual(e2e.normalize(done.stdout),
                         b"\nrunning 6 tests\n"
                         + b"".join(f"test {name} ... FAILED\n".encode()
                                    for name, _ in blocks)
                         + failures(*blocks) + summary(0, 6, 2))

    def test_the_machine_formats_carry_the_message(self):
        path = junit_path(self)
        done = run(*JSON, "--test-threads", "2", "--exact", "hangs::one", "passes", "fails",
                   env={**GATE, **LIMIT, "XML_OUTPUT_FILE": path})
        self.assertEqual(done.status, 101)
        finished = {line["name"]: line for line in json_lines(self, done.stdout)
                    if line.get("type") == "test" and line["event"] != "started"}
        self.assertEqual(finished["hangs::one"], {
            "type": "test", "name": "hangs::one", "event": "failed",
            "stdout": "hangs 1 wrote this\n", "message": "test ran longer than 1 s"})
        self.assertEqual(finished["passes"]["event"], "ok")
        self.assertEqual(finished["fails"]["event"], "failed")
        query = xml_document(self, path)
        self.assertEqual(query("string(//testcase[@name='one']/failure/@message)"),
                         "test ran longer than 1 s")
        self.assertEqual(query("string(//testsuite/@failures)"), "2")

    def test_tests_within_the_limit_run_as_usual(self):
        e2e.assert_ended(self, run("--exact", "passes", env={"RUNNER_TEST_TIMEOUT": "30"}),
                         status=0)

    def test_an_invalid_limit_is_fatal_for_a_run_only(self):
        for value in ("0", "abc", "-1", "1.5", "", "99999999999999999999999"):
            with self.subTest(value=value):
                done = run("--exact", "passes", env={"RUNNER_TEST_TIMEOUT": value})
                self.assertEqual(done.status, 101)
                self.assertEqual(done.stdout, b"")
                self.assertRegex(e2e.normalize(done.stderr),
                                 rb"^\nthread 'main' \(\{id\}\) panicked at [^\n]+:\n"
                                 rb"invalid value `" + value.encode() + rb"` for "
                                 rb"RUNNER_TEST_TIMEOUT: it should be a positive integer\n")
                listed = run("--list", env={"RUNNER_TEST_TIMEOUT": value})
                self.assertEqual((listed.status, listed.stderr), (0, b""))

    def test_a_limit_beyond_the_clock_is_never_reached(self):
        done = run("--exact", "passes", env={"RUNNER_TEST_TIMEOUT": "18446744073709551615"})
        e2e.assert_ended(self, done, status=0)


def start(test, *args, env=None, preexec_fn=None):
    process = e2e.start(test, FIXTURE, args, env=env, preexec_fn=preexec_fn)
    # The fixture's hanging tests never return: a test that stops midway leaves no process.
    test.addCleanup(process.kill)
    return process


def wait_for_file_part(process, path, part, timeout=30):
    deadline = time.monotonic() + timeout
    while True:
        with open(path, "rb") as file:
            if part in file.read():
                return
        if process.poll() is not None or time.monotonic() > deadline:
            process.kill()
            raise AssertionError(f"{part!r} never came into {path}")
        time.sleep(0.01)


def read_until(process, *markers, timeout=30):
    """What the process wrote to standard output until every marker has shown."""
    seen = b""
    deadline = time.monotonic() + timeout
    while not all(marker in seen for marker in markers):
        ready, _, _ = select.select([process.stdout], [], [], max(0, deadline - time.monotonic()))
        chunk = os.read(process.stdout.fileno(), 65536) if ready else b""
        if not chunk:
            process.kill()
            raise AssertionError(f"{markers!r} never all came: {seen!r}")
        seen += chunk
    return seen


def without_core_dumps():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def ended_at(*processes, timeout=60):
    """When each of `processes` ended, by the monotonic clock, looked at every 10 ms."""
    ends = [None] * len(processes)
    deadline = time.monotonic() + timeout
    while None in ends and time.monotonic() < deadline:
        for i, process in enumerate(processes):
            if ends[i] is None and process.poll() is not None:
                ends[i] = time.monotonic()
        time.sleep(0.01)
    if None in ends:
        for process in processes:
            process.kill()
        raise AssertionError(f"still running after {timeout} s")
    return ends


def running_line(name):
    return f"test {name} ... ".encode()


class OutsideSignal(unittest.TestCase):
    def test_a_signal_mid_run_finishes_the_report_and_keeps_its_status(self):
        process = start(self, "--test-threads", "1", "--exact", "fails", "hangs::one", "passes")
        e2e.wait_until_started(process)
        done = e2e.assert_ended(self, e2e.signalled(process, signal.SIGTERM),
                                status=-signal.SIGTERM)
        stdout = e2e.normalize(done.stdout)
        # The test after the interrupted one never starts.
        head = b"\nrunning 3 tests\ntest fails ... FAILED\ntest hangs::one ... FAILED\n\nfailures:\n"
        self.assertTrue(stdout.startswith(head), stdout)
        self.assertIn(b"---- fails stdout ----\nfails wrote this\n", stdout)
        self.assertTrue(stdout.endswith(
            b"---- hangs::one stdout ----\nhangs 1 wrote this\nnote: the run received SIGTERM\n"
            b"\nfailures:\n    fails\n    hangs::one\n" + summary(0, 2, 5)), stdout)

    def test_each_signal_is_named_and_ends_the_process_as_it_would(self):
        for number in (signal.SIGINT, signal.SIGHUP, signal.SIGTERM):
            with self.subTest(number.name):
                process = start(self, "--test-threads", "1", "--exact", "hangs::one")
                e2e.wait_until_started(process)
                e2e.assert_ended(self, e2e.signalled(process, number), status=-number,
                                 stdout=b"\nrunning 1 test\ntest hangs::one ... FAILED\n"
                                 + failures(("hangs::one", b"hangs 1 wrote this\nnote: the run "
                                             b"received " + number.name.encode()))
                                 + summary(0, 1, 7))

    def test_the_machine_formats_are_complete_after_a_signal(self):
        path = junit_path(self)
        process = start(self, *JSON, "--test-threads", "4", "--exact", "fails", "hangs::one",
                        "passes", env={**GATE, "XML_OUTPUT_FILE": path})
        e2e.wait_until_started(process)
        seen = read_until(process, b'"name": "passes", "event": "ok"',
                          b'"name": "fails", "event": "failed"')
        done = e2e.assert_ended(self, e2e.signalled(process, signal.SIGTERM, seen),
                                status=-signal.SIGTERM)
        lines = json_lines(self, done.stdout)
        self.assertIn({"type": "test", "name": "hangs::one", "event": "failed",
                       "stdout": "hangs 1 wrote this\n", "message": "the run received SIGTERM"},
                      lines)
        self.assertEqual({key: lines[-1][key] for key in ("type", "event", "passed", "failed")},
                         {"type": "suite", "event": "failed", "passed": 1, "failed": 2})
        query = xml_document(self, path)
        self.assertEqual(query("string(//testcase[@name='one']/failure/@message)"),
                         "the run received SIGTERM")
        self.assertEqual(query("string(//testsuite/@tests)"), "3")

    def test_a_signal_ignored_when_the_run_starts_stays_ignored(self):
        process = start(self, "--test-threads", "1", "--exact", "hangs::one", "passes",
                        env=LIMIT, preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
        e2e.wait_until_started(process)
        # The run goes on: the time limit ends the hanging test, the next one passes.
        done = e2e.assert_ended(self, e2e.signalled(process, signal.SIGHUP), status=101)
        self.assertIn(b"test passes ... ok\n", done.stdout)


class OutsideSignalHardEnd(unittest.TestCase):
    """A report that cannot be finished: standard output is a pipe that nobody reads past the
    interrupted test's result, and the failure section holds more than it takes."""

    LINE = b"error: the run received SIGTERM while tests were running: writes_a_mebibyte_then_hangs\n"

    def stuck(self):
        """The process once the first SIGTERM has been handled: the test's result is out, in
        the JUnit file at `self.junit` too, and the failure section after it is stuck."""
        self.junit = junit_path(self)
        process = start(self, "--test-threads", "1", "--exact", "writes_a_mebibyte_then_hangs",
                        env={"XML_OUTPUT_FILE": self.junit})
        e2e.wait_until_started(process)
        process.send_signal(signal.SIGTERM)
        self.sent = time.monotonic()
        read_until(process, b"test writes_a_mebibyte_then_hangs ... FAILED\n")
        wait_for_file_part(process, self.junit, b'<failure message="the run received SIGTERM"')
        return process

    def ended(self, process):
        """How the process ended, and its standard error; its standard output stays unread."""
        status = process.wait(timeout=60)
        stderr = process.stderr.read()
        process.stdout.close()
        process.stderr.close()
        return status, stderr

    def assert_reported_once(self):
        """The coordinator put the test in the JUnit file: the end at once adds no case."""
        query = xml_document(self, self.junit)
        self.assertEqual(query("count(//testcase)"), "1")
        self.assertEqual(query("string(//testcase/failure/@message)"), "the run received SIGTERM")
        self.assertEqual([query(f"string(//testsuite/@{total})") for total in ("tests", "errors")],
                         ["1", "0"])

    def test_a_second_signal_ends_the_process_at_once(self):
        # Beside it, the same run with the first signal alone, which the first signal's 5 s and
        # the report gate's end. The coordinator holds the gate while it writes, so the second
        # signal waits for the gate too, but not for the first's 5 s: it ends its process in
        # about half the time, however loaded the machine that runs both.
        alone = self.stuck()
        alone_sent = self.sent
        process = self.stuck()
        process.send_signal(signal.SIGTERM)
        ends = ended_at(process, alone)
        self.assertLess(ends[0] - self.sent, 0.75 * (ends[1] - alone_sent))
        self.assertEqual(self.ended(process), (-signal.SIGTERM, self.LINE))
        self.assertEqual(self.ended(alone), (-signal.SIGTERM, self.LINE))
        self.assert_reported_once()

    def test_a_report_not_finished_in_5_seconds_ends_the_process(self):
        process = self.stuck()
        ended = self.ended(process)
        self.assertGreater(time.monotonic() - self.sent, 4.5)
        self.assertLess(time.monotonic() - self.sent, 30)
        self.assertEqual(ended, (-signal.SIGTERM, self.LINE))
        self.assert_reported_once()

    def test_sigquit_finishes_nothing(self):
        process = start(self, "--test-threads", "1", "--exact", "hangs::one", "passes",
                        preexec_fn=without_core_dumps)
        e2e.wait_until_started(process)
        # The running test's output so far, as a crash report shows it.
        e2e.assert_ended(
            self, e2e.signalled(process, signal.SIGQUIT), status=-signal.SIGQUIT,
            stdout=b"\nrunning 2 tests\n" + running_line("hangs::one") + b"hangs 1 wrote this\n",
            stderr=b"error: the run received SIGQUIT while tests were running: hangs::one\n")

    def test_sigquit_leaves_the_machine_formats_complete(self):
        path = junit_path(self)
        process = start(self, *JSON, "--test-threads", "4", "--exact", "fails", "hangs::one",
                        "passes", env={**GATE, "XML_OUTPUT_FILE": path},
                        preexec_fn=without_core_dumps)
        e2e.wait_until_started(process)
        seen = read_until(process, b'"name": "passes", "event": "ok"',
                          b'"name": "fails", "event": "failed"')
        done = e2e.assert_ended(
            self, e2e.signalled(process, signal.SIGQUIT, seen), status=-signal.SIGQUIT,
            stderr=b"error: the run received SIGQUIT while tests were running: hangs::one\n")
        lines = json_lines(self, done.stdout)
        self.assertEqual(lines[-1], {"type": "test", "name": "hangs::one", "event": "failed",
                                     "stdout": "hangs 1 wrote this\n"})
        query = xml_document(self, path)
        self.assertEqual(query("string(//testcase[@name='one']/error/@message)"),
                         "the run received SIGQUIT")
        self.assertEqual(query("string(//testcase[@name='one']/system-out)"),
                         "hangs 1 wrote this")
        self.assertEqual([query(f"string(//testsuite/@{total})")
                          for total in ("tests", "failures", "errors")], ["3", "1", "1"])


if __name__ == "__main__":
    unittest.main()
