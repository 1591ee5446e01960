"""Hard ends of a run: fatal signals, exits from inside a test and a test that runs out of
memory, on the built crash fixture.

Sanitized builds keep their own handlers for fatal signals unless told otherwise: every run
here sets the sanitizer options that leave SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT to the
runner, so these tests also run under the asan and tsan presets. Sanitized programs cannot run
under an address-space limit; the memory-limit test runs on the default build only."""

import json
import os
import re
import resource
import signal
import subprocess
import tempfile
import time
import unittest

import e2e

FIXTURE = "runner_crash_fixture"
SANITIZER = os.environ.get("PROJECT_SANITIZER", "")
SIGNALS_TO_THE_RUNNER = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0"


def sanitizer_options():
    """Leaves the fatal signals to the runner."""
    options = {}
    for name, extra in (("ASAN_OPTIONS", SIGNALS_TO_THE_RUNNER),
                        ("TSAN_OPTIONS", SIGNALS_TO_THE_RUNNER)):
        inherited = os.environ.get(name)
        options[name] = f"{inherited}:{extra}" if inherited else extra
    return options


def run(*args, env=None, timeout=60):
    return e2e.run(FIXTURE, list(args), env={**sanitizer_options(), **(env or {})},
                   timeout=timeout)


def running(count):
    return f"\nrunning {count} test{'s' if count != 1 else ''}\n".encode()


def still_running(*names):
    return b"note: tests still running: " + ", ".join(names).encode() + b"\n"


# Two test threads, so that the report is the parallel one whatever the machine's processors.
PARALLEL = ["--test-threads", "4"]


class FatalSignals(unittest.TestCase):
    def test_each_signal_shows_the_output_then_names_the_test_and_keeps_its_status(self):
        cases = [
            ("aborts", signal.SIGABRT),
            ("divides_by_zero", signal.SIGFPE),
            ("executes_an_illegal_instruction", signal.SIGILL),
            ("reads_past_a_mapped_file", signal.SIGBUS),
            ("segfaults", signal.SIGSEGV),
            ("overflows_its_stack", signal.SIGSEGV),
        ]
        for name, number in cases:
            with self.subTest(name):
                e2e.assert_ended(self, run(*PARALLEL, "--exact", name), status=-number,
                                 stdout=running(1) + f"{name} wrote this\n".encode(),
                                 stderr=f"error: test `{name}` received {number.name}\n".encode()
                                 + still_running(name))

    def test_a_thread_that_a_test_started_is_named_after_the_test(self):
        e2e.assert_ended(self, run(*PARALLEL, "--exact", "segfaults_in_a_helper_thread"),
                         status=-signal.SIGSEGV,
                         stdout=running(1) + b"segfaults_in_a_helper_thread wrote this\n"
                         b"the helper wrote this\n",
                         stderr=b"error: test `segfaults_in_a_helper_thread` received SIGSEGV\n"
                         + still_running("segfaults_in_a_helper_thread"))

    def test_a_thread_started_past_the_platform_is_the_tests_too(self):
        e2e.assert_ended(self, run(*PARALLEL, "--exact", "segfaults_in_a_thread_of_its_own"),
                         status=-signal.SIGSEGV, stdout=running(1),
                         stderr=b"error: test `segfaults_in_a_thread_of_its_own` received "
                         b"SIGSEGV\n" + still_running("segfaults_in_a_thread_of_its_own"))

    def test_the_tests_still_running_are_listed_in_launch_order(self):
        done = run(*PARALLEL, "--exact", "sleeps_for_a_minute_too", "segfaults",
                   "sleeps_for_a_minute")
        # Only the faulting test's output is shown.
        e2e.assert_ended(self, done, status=-signal.SIGSEGV,
                         stdout=running(3) + b"segfaults wrote this\n",
                         stderr=b"error: test `segfaults` received SIGSEGV\n"
                         + still_running("segfaults", "sleeps_for_a_minute",
                                         "sleeps_for_a_minute_too"))

    def test_without_capture_the_output_is_not_shown_twice(self):
        e2e.assert_ended(self, run("--test-threads", "1", "--nocapture", "--exact", "segfaults"),
                         status=-signal.SIGSEGV,
                         stdout=running(1) + b"test segfaults ... segfaults wrote this\n",
                         stderr=b"error: test `segfaults` received SIGSEGV\n"
                         + still_running("segfaults"))

    def test_a_panic_that_cannot_unwind_keeps_its_own_report(self):
        done = run(*PARALLEL, "--exact", "panics_without_unwinding")
        self.assertEqual(done.status, -signal.SIGABRT)
        # The captured output holds the panic's own report as well.
        self.assertTrue(done.stdout.startswith(running(1) + b"panics_without_unwinding wrote this\n"))
        self.assertIn(b"panic in a function that cannot unwind\n", done.stderr)
        self.assertNotIn(b"received", done.stderr)


class OutsideTests(unittest.TestCase):
    """The platform's start-up alone, with no run and so no test running."""

    def test_a_signal_on_a_thread_of_no_test_names_the_thread(self):
        for scene, name, number in (("signal-main", "main", signal.SIGSEGV),
                                    ("signal-named-thread", "a_named_thread", signal.SIGBUS)):
            with self.subTest(scene):
                e2e.checked_run(self, "startup_fixture", [scene], env=sanitizer_options(),
                                status=-number, stdout=b"",
                                stderr=f"error: thread `{name}` received {number.name}: "
                                "no test owns this thread\n".encode())

    def test_an_exit_with_no_test_running_keeps_its_status(self):
        e2e.checked_run(self, "startup_fixture", ["exit-3"], env=sanitizer_options(), status=3,
                        stdout=b"")


class PrematureExit(unittest.TestCase):
    def test_exit_inside_a_test_ends_with_101_shows_its_output_and_names_it(self):
        e2e.assert_ended(self, run(*PARALLEL, "--exact", "exits_with_3"), status=101,
                         stdout=running(1) + b"exits_with_3 wrote this\n",
                         stderr=b"error: the process exited with status 3 while tests "
                         b"were running: exits_with_3\n")

    def test_exit_0_is_no_success_and_every_running_test_is_named(self):
        # The output of every running test, as a crash shows the output of its test.
        e2e.assert_ended(self, run(*PARALLEL, "--exact", "exits_with_0", "sleeps_for_a_minute"),
                         status=101, stdout=running(2) + b"sleeps_for_a_minute wrote this\n",
                         stderr=b"error: the process exited with status 0 while tests "
                         b"were running: exits_with_0, sleeps_for_a_minute\n")

    def test_quick_exit_is_reported_without_its_status(self):
        e2e.assert_ended(self, run(*PARALLEL, "--exact", "quick_exits_with_4"), status=101,
                         stderr=b"error: the process exited while tests were running: "
                         b"quick_exits_with_4\n")

    def test_a_forked_child_exits_as_it_asked(self):
        done = e2e.assert_ended(self, run(*PARALLEL, "--exact", "forks_a_child_that_exits"),
                                status=0)
        self.assertIn(b"test forks_a_child_that_exits ... ok\n", done.stdout)

    def test_a_test_reported_before_the_exit_is_not_reported_again(self):
        # The first test fails by its time limit and its thread sleeps on; the second exits.
        args = ["--test-threads", "1", "--exact", "sleeps_for_a_minute", "then_exits_with_3"]
        limit = {"RUNNER_TEST_TIMEOUT": "1"}
        error = (b"error: the process exited with status 3 while tests were running: "
                 b"sleeps_for_a_minute, then_exits_with_3\n")
        with self.subTest("pretty"):
            e2e.assert_ended(self, run(*args, env=limit), status=101, stderr=error,
                             stdout=running(2) + b"test sleeps_for_a_minute ... FAILED\n"
                             b"test then_exits_with_3 ... then_exits_with_3 wrote this\n")
        with self.subTest("json"):
            done = e2e.assert_ended(self, run(*JSON, *args, env={**UNSTABLE, **limit}),
                                    status=101, stderr=error)
            self.assertEqual(json_lines(done.stdout), [
                {"type": "suite", "event": "started", "test_count": 2},
                {"type": "test", "event": "started", "name": "sleeps_for_a_minute"},
                {"type": "test", "name": "sleeps_for_a_minute", "event": "failed",
                 "stdout": "sleeps_for_a_minute wrote this\n",
                 "message": "test ran longer than 1 s"},
                {"type": "test", "event": "started", "name": "then_exits_with_3"},
                {"type": "test", "name": "then_exits_with_3", "event": "failed",
                 "stdout": "then_exits_with_3 wrote this\n"}])


JSON = ["-Z", "unstable-options", "--format", "json"]
JUNIT = ["-Z", "unstable-options", "--format", "junit"]
UNSTABLE = {"RUNNER_UNSTABLE": "1"}
DECLARATION = b'<?xml version="1.0" encoding="UTF-8"?>'

# A test that ends the run, what it takes, how the process ends and the first line on standard
# error.
HARD_ENDS = [
    ("segfaults", {}, -signal.SIGSEGV, b"error: test `segfaults` received SIGSEGV\n"),
    ("exits_with_3", {}, 101,
     b"error: the process exited with status 3 while tests were running: exits_with_3\n"),
]


def failed_event(name, output):
    """The failed event as the json format writes it for a failed test without a time."""
    return (b'{ "type": "test", "name": "' + name.encode() + b'", "event": "failed", "stdout": "'
            + output.replace(b"\n", b"\\n") + b'" }\n')


def json_lines(output):
    """Every line parsed, so that a line that is no JSON fails the test."""
    return [json.loads(line) for line in output.decode().splitlines()]


class MachineFormats(unittest.TestCase):
    """A hard end keeps the json stream and the junit document on standard output readable."""

    def test_json_ends_with_the_failed_event_of_the_test_that_ended_the_run(self):
        for name, env, status, error in HARD_ENDS:
            with self.subTest(name):
                done = run(*PARALLEL, *JSON, "--exact", name, env={**UNSTABLE, **env})
                self.assertEqual(done.status, status)
                self.assertEqual(json_lines(done.stdout)[:2], [
                    {"type": "suite", "event": "started", "test_count": 1},
                    {"type": "test", "event": "started", "name": name}])
                self.assertEqual(done.stdout.splitlines(keepends=True)[2:],
                                 [failed_event(name, f"{name} wrote this\n".encode())])
                self.assertTrue(done.stderr.startswith(error), done.stderr)

    def test_json_after_a_panic_that_cannot_unwind_carries_its_report_in_the_event(self):
        done = run(*PARALLEL, *JSON, "--exact", "panics_without_unwinding", env=UNSTABLE)
        self.assertEqual(done.status, -signal.SIGABRT)
        last = json_lines(done.stdout)[-1]
        self.assertEqual((last["name"], last["event"]), ("panics_without_unwinding", "failed"))
        self.assertTrue(last["stdout"].startswith("panics_without_unwinding wrote this\n"))
        self.assertIn("cannot unwind", last["stdout"])

    def test_junit_keeps_the_declaration_alone_and_shows_the_output_on_standard_error(self):
        for name, env, status, error in HARD_ENDS:
            with self.subTest(name):
                done = run(*PARALLEL, *JUNIT, "--exact", name, env={**UNSTABLE, **env})
                self.assertEqual(done.status, status)
                self.assertEqual(done.stdout, DECLARATION)
                self.assertTrue(done.stderr.startswith(f"{name} wrote this\n".encode() + error),
                                done.stderr)

    def test_raw_writes_to_descriptor_1_go_to_standard_error_in_capturing_machine_formats(self):
        for args, to_stderr in ((JSON, True), (JUNIT, True), ([*JSON, "--nocapture"], False),
                                ([], False)):
            with self.subTest(args=args):
                done = run(*PARALLEL, *args, "--exact", "writes_to_descriptor_1", env=UNSTABLE)
                self.assertEqual(done.status, 0)
                raw = b"a raw write to descriptor 1\n"
                self.assertEqual(done.stderr, raw if to_stderr else b"")
                self.assertEqual(raw in done.stdout, not to_stderr)
                if args == JSON:
                    self.assertEqual(json_lines(done.stdout)[-1]["event"], "ok")

    def test_a_segfault_and_an_exit_at_once_give_one_whole_report(self):
        name = "segfaults_while_another_thread_exits"
        by_signal = (f"error: test `{name}` received SIGSEGV\n".encode() + still_running(name))
        by_exit = f"error: the process exited with status 3 while tests were running: {name}\n"
        ends = {-signal.SIGSEGV: by_signal, 101: by_exit.encode()}
        for attempt in range(50):
            with self.subTest(attempt=attempt):
                done = run(*PARALLEL, *JSON, "--exact", name, env=UNSTABLE)
                self.assertIn(done.status, ends)
                self.assertEqual(done.stderr, ends[done.status])
                json_lines(done.stdout)
                self.assertEqual(done.stdout.splitlines(keepends=True)[2:],
                                 [failed_event(name, f"{name} wrote this\n".encode())])


# The fixture holds 24 tests: each run here leaves out 23.
PASSED = {
    "pretty": b"\nrunning 1 test\ntest {name} ... ok\n\ntest result: ok. 1 passed; 0 failed; "
              b"0 ignored; 0 measured; 23 filtered out; finished in {time}\n\n",
    "terse": b"\nrunning 1 test\n.\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; "
             b"23 filtered out; finished in {time}\n\n",
    "json": b'{ "type": "suite", "event": "started", "test_count": 1 }\n'
            b'{ "type": "test", "event": "started", "name": "{name}" }\n'
            b'{ "type": "test", "name": "{name}", "event": "ok" }\n'
            b'{ "type": "suite", "event": "ok", "passed": 1, "failed": 0, "ignored": 0, '
            b'"measured": 0, "filtered_out": 23, "exec_time": {time} }\n',
    "junit": b'<?xml version="1.0" encoding="UTF-8"?><testsuites><testsuite name="test" '
             b'package="test" id="0" errors="0" failures="0" tests="1" skipped="0" >'
             b'<testcase classname="crate" name="{name}" time="{time}"/>'
             b'<system-out/><system-err/></testsuite></testsuites>\n',
}
PANIC_NOTE = (b"note: set the environment variable RUNNER_BACKTRACE=1 to print a backtrace with "
              b"each panic report\n")
# Each test forks a child and passes when the child ended as its end asks; what the child
# writes to its standard error, pid, thread id and place in the code normalized.
FORKED_CHILDREN = [
    ("forks_a_child_that_exits_with_0", b""),
    ("forks_a_child_that_panics",
     b"\nthread '{thread}' ({id}) panicked at {place}:\nthe child panics\n" + PANIC_NOTE),
    ("forks_a_child_that_segfaults",
     b"error: process {pid}, forked by test `forks_a_child_that_segfaults`, received SIGSEGV\n"),
    ("forks_a_child_that_takes_sigterm", b""),
    ("forks_a_child_that_terminates",
     b"\nthread '{thread}' ({id}) panicked at {place}:\n"
     b"the program was terminated without an exception in flight\n" + PANIC_NOTE),
]
_EXEC_TIME = re.compile(rb'"exec_time": [0-9.e-]+|time="[0-9.]+"')
_CHILD_PID = re.compile(rb"process [0-9]+,")
_PLACE = re.compile(rb"thread '[^']*' \(\{id\}\) panicked at [^\n]*:[0-9]+:[0-9]+:")


def normalized_report(output):
    return _EXEC_TIME.sub(lambda match: b'"exec_time": {time}' if match.group().startswith(b'"')
                          else b'time="{time}"', e2e.normalize(output))


def normalized_child_stderr(output):
    output = _CHILD_PID.sub(b"process {pid},", e2e.normalize(output))
    return _PLACE.sub(b"thread '{thread}' ({id}) panicked at {place}:", output)


class ForkedChildren(unittest.TestCase):
    """A child that a test forks is a copy of the run, not the run: its crash, exit, panic or
    end by a signal reaches its own standard error only, never the run's report or files, and
    the parent's test passes."""

    def test_what_ends_a_child_stays_out_of_the_runs_report_and_files(self):
        with tempfile.TemporaryDirectory() as folder:
            xml = os.path.join(folder, "test.xml")
            for name, child_stderr in FORKED_CHILDREN:
                for format_name, report in PASSED.items():
                    for threads in ("1", "8"):
                        with self.subTest(test=name, format=format_name, threads=threads):
                            done = run("-Z", "unstable-options", "--format", format_name,
                                       "--test-threads", threads, "--exact", name,
                                       env={**UNSTABLE, "XML_OUTPUT_FILE": xml})
                            self.assertEqual(
                                (done.status, normalized_child_stderr(done.stderr)),
                                (0, child_stderr))
                            self.assertEqual(normalized_report(done.stdout),
                                             report.replace(b"{name}", name.encode()))
                            suite = e2e.xml_root(self, xml).find("testsuite")
                            self.assertEqual(
                                [(case.get("name"), len(case)) for case in suite.iter("testcase")],
                                [(name, 0)])


class JunitFileAfterAHardEnd(unittest.TestCase):
    """The XML_OUTPUT_FILE file stays a well-formed document that names the test that ended the
    run, whatever ended it."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.xml = os.path.join(self.folder.name, "test.xml")

    def tearDown(self):
        self.folder.cleanup()

    def run_with_file(self, *args, env=None):
        return run(*args, env={"XML_OUTPUT_FILE": self.xml, **(env or {})})

    def read_suite(self):
        """The suite element of the file, read whole by a strict parser; its totals match its
        cases."""
        suite = e2e.xml_root(self, self.xml).find("testsuite")
        cases = list(suite.iter("testcase"))
        self.assertEqual(
            [int(suite.get(total)) for total in ("tests", "errors", "failures", "skipped")],
            [len(cases)] + [sum(case.find(child) is not None for case in cases)
                            for child in ("error", "failure", "skipped")])
        return {case.get("name"): case for case in cases}

    def assert_ended_by(self, case, cause, output):
        self.assertEqual(case.find("error").attrib, {"message": cause})
        self.assertEqual(case.find("system-out").text, output)

    def test_each_hard_end_leaves_the_finished_tests_and_the_running_ones(self):
        # The arguments, what ended the run, the test that ended it, the tests that were still
        # running and the one that had passed.
        cases = [
            (["--test-threads", "1", "--exact", "forks_a_child_that_exits", "segfaults"],
             "test `segfaults` received SIGSEGV", "segfaults", [], "forks_a_child_that_exits"),
            ([*PARALLEL, "--exact", "exits_with_3", "sleeps_for_a_minute_too"],
             "the process exited with status 3", "exits_with_3", ["sleeps_for_a_minute_too"],
             None),
        ]
        for args, cause, ended, also_running, passed in cases:
            with self.subTest(ended):
                self.run_with_file(*args)
                cases = self.read_suite()
                self.assert_ended_by(cases[ended], cause, f"{ended} wrote this\n")
                # A test launched after the one that ends the run may not have started yet
                # (slow thread creation under a sanitizer); once started, it is an error case.
                started = [name for name in also_running if name in cases]
                for name in started:
                    self.assertEqual(cases[name].find("error").attrib, {"message": cause})
                if passed:
                    self.assertEqual(len(cases[passed]), 0)
                self.assertEqual(len(cases), 1 + len(started) + (passed is not None))
                self.assertGreater(float(cases[ended].get("time")), 0)

    def test_a_panic_that_cannot_unwind_is_named_with_its_message(self):
        self.run_with_file(*PARALLEL, "--exact", "panics_without_unwinding")
        case = self.read_suite()["panics_without_unwinding"]
        self.assertEqual(case.find("error").get("message"), "panic in a function that cannot unwind")

    def test_a_segfault_and_an_exit_at_once_leave_one_whole_document(self):
        name = "segfaults_while_another_thread_exits"
        causes = {-signal.SIGSEGV: f"test `{name}` received SIGSEGV",
                  101: "the process exited with status 3"}
        for attempt in range(50):
            with self.subTest(attempt=attempt):
                done = self.run_with_file(*PARALLEL, *JUNIT, "--exact", name, env=UNSTABLE)
                self.assertIn(done.status, causes)
                self.assertEqual(done.stdout, DECLARATION)
                self.assert_ended_by(self.read_suite()[name], causes[done.status],
                                     f"{name} wrote this\n")


@unittest.skipIf(SANITIZER, "sanitized programs cannot run under an address-space limit")
class MemoryLimit(unittest.TestCase):
    def test_a_test_that_runs_out_of_memory_still_ends_the_run_with_101(self):
        def limit_memory():
            limit = 300_000 * 1024
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

        path = os.path.join(e2e.BIN_DIR, FIXTURE)
        started = time.monotonic()
        done = subprocess.run([path, *PARALLEL, "--exact", "writes_200_mib_then_panics"],
                              env=e2e.clean_environment(), stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              preexec_fn=limit_memory, timeout=60)
        self.assertLess(time.monotonic() - started, 20)
        self.assertEqual(done.returncode, 101)
        self.assertTrue(done.stdout.startswith(running(1)))
        # The report gets as far as memory allows: at least the test's result, and when the
        # failure section cannot be made, the main thread's report of what ran out.
        self.assertIn(b"test writes_200_mib_then_panics ... FAILED\n", done.stdout)
        if done.stderr:
            self.assertRegex(e2e.normalize(done.stderr),
                             rb"^\nthread 'main' \(\{id\}\) panicked at [^\n]+:\nstd::bad_alloc\n")


if __name__ == "__main__":
    unittest.main()
