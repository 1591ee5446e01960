"""Threads that the runner did not start belong to the test that created them: the thread
fixture's std::thread and pthread_create threads, run end to end.

Sanitized builds leave the fatal signals to the runner here, as in the hard-end tests."""

import signal
import unittest

import e2e
from run_hard_ends_test import running, sanitizer_options, still_running

FIXTURE = "runner_thread_fixture"
NOTE = e2e.BACKTRACE_NOTE
SOURCE = "tests/run/fixture/thread_fixture.cpp"


def run(*args):
    done = e2e.run(FIXTURE, list(args), env=sanitizer_options(), timeout=60)
    return e2e.Completed(done.status, e2e.normalize(done.stdout), done.stderr)


def summary(passed, failed, filtered):
    return (f"test result: {'ok' if failed == 0 else 'FAILED'}. {passed} passed; {failed} failed; "
            f"0 ignored; 0 measured; {filtered} filtered out; finished in {{time}}\n\n").encode()


class OutputAndFailures(unittest.TestCase):
    def test_a_failed_check_on_a_std_thread_fails_its_test_with_the_threads_output(self):
        done = run("--test-threads", "1", "--exact", "a_check_fails_on_a_std_thread", "passes")
        e2e.assert_ended(
            self, done, status=101,
            stdout=running(2) + b"test a_check_fails_on_a_std_thread ... FAILED\n"
            b"test passes ... ok\n\nfailures:\n\n"
            b"---- a_check_fails_on_a_std_thread stdout ----\n"
            b"printed by a std::thread\nwritten by a std::thread\n"
            + e2e.panic_report(b"a_check_fails_on_a_std_thread",
                               e2e.source_position(SOURCE, "CHECK_EQ(1 + 1, 3)"),
                               b"assertion `left == right` failed\n  left: 2\n right: 3") + NOTE
            + b"the test went on\n\n\nfailures:\n    a_check_fails_on_a_std_thread\n\n"
            + summary(1, 1, 10))

    def test_every_way_a_foreign_thread_fails_counts_for_its_test_and_the_run_goes_on(self):
        cases = [
            ("a_library_thread_fails_without_unwinding",
             b"the library reports its failure\nthe thread went on\n"),
            ("an_exception_leaves_a_std_thread",
             b"\nthread 'an_exception_leaves_a_std_thread' ({id}) ended by an exception of type "
             b"`std::runtime_error`:\nout of range\n"),
            ("prints_from_a_pthread", b"printed by a pthread\n"),
        ]
        for threads in ("1", "3"):
            done = run("--test-threads", threads, "--exact", "passes", *(name for name, _ in cases))
            with self.subTest(threads=threads):
                e2e.assert_ended(self, done, status=101)
                self.assertIn(b"test passes ... ok\n", done.stdout)
                self.assertTrue(done.stdout.endswith(summary(1, 3, 8)))
                for name, output in cases:
                    self.assertIn(f"test {name} ... FAILED\n".encode(), done.stdout)
                    self.assertIn(f"---- {name} stdout ----\n".encode() + output, done.stdout)


class LatePanics(unittest.TestCase):
    def test_a_panic_after_the_test_ended_fails_a_run_that_passed(self):
        done = run("--test-threads", "1", "--exact", "late_panic_on_a_thread", "waits")
        # What the thread writes once its test has ended belongs to no test's output.
        e2e.assert_ended(
            self, done, status=101,
            stdout=running(2) + b"test late_panic_on_a_thread ... ok\n"
            b"test waits ... printed after its test\nok\n\n" + summary(2, 0, 10),
            stderr=e2e.panic_report(b"late_panic_on_a_thread",
                                    e2e.call_position(SOURCE, 'platform::panic("too late")',
                                                      "platform::panic"),
                                    b"too late") + NOTE
            + b"error: a thread of test `late_panic_on_a_thread` panicked after the "
            b"test had ended: too late\n")

    def test_a_late_panic_on_a_spawned_thread_fails_the_run_too(self):
        done = run("--test-threads", "1", "--exact", "late_panic_on_a_spawned_thread", "waits")
        e2e.assert_ended(self, done, status=101, stderr=None,
                         stdout=running(2) + b"test late_panic_on_a_spawned_thread ... ok\n"
                         b"test waits ... ok\n\n" + summary(2, 0, 10))
        self.assertTrue(done.stderr.endswith(
            b"\nerror: a thread of test `late_panic_on_a_spawned_thread` panicked after the test "
            b"had ended: spawned and too late\n"))


class Crashes(unittest.TestCase):
    def test_a_crash_on_a_std_thread_names_its_test_with_its_output(self):
        for name, output in (("segfaults_on_a_std_thread",
                              b"segfaults_on_a_std_thread wrote this\nthe thread wrote this\n"),
                             ("overflows_the_stack_of_a_std_thread",
                              b"overflows_the_stack_of_a_std_thread wrote this\n")):
            with self.subTest(name):
                e2e.assert_ended(self, run("--test-threads", "2", "--exact", name),
                                 status=-signal.SIGSEGV, stdout=running(1) + output,
                                 stderr=f"error: test `{name}` received SIGSEGV\n".encode()
                                 + still_running(name))

    def test_a_crash_after_the_test_ended_blames_no_running_test(self):
        done = run("--test-threads", "1", "--exact", "crashes_on_a_thread_after_its_test", "waits")
        e2e.assert_ended(
            self, done, status=-signal.SIGSEGV,
            stdout=running(2) + b"test crashes_on_a_thread_after_its_test ... ok\ntest waits ... ",
            stderr=b"error: thread `crashes_on_a_thread_after_its_test` received "
            b"SIGSEGV: no test owns this thread\n" + still_running("waits"))

    def test_a_panic_through_noexcept_on_a_std_thread_ends_the_run_naming_the_test(self):
        done = run("--test-threads", "2", "--exact", "panics_through_noexcept_on_a_std_thread")
        self.assertEqual(done.status, -signal.SIGABRT)
        self.assertIn(b"\nthread 'panics_through_noexcept_on_a_std_thread' ({id}) panicked at",
                      e2e.normalize(done.stderr))
        self.assertIn(b"panic in a function that cannot unwind\n", done.stderr)


if __name__ == "__main__":
    unittest.main()
