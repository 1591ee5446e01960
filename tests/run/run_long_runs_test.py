"""Tests that run too long, on the built long-runs fixture: time limits that fail a test and let
the run go on."""

import json
import os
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
    """The JUnit file, checked well-formed by libxml2; `query` reads it by XPath."""
    checked = subprocess.run(["xmllint", "--noout", path], capture_output=True)
    test.assertEqual(checked.returncode, 0, checked.stderr.decode(errors="replace"))

    def query(expression):
        done = subprocess.run(["xmllint", "--xpath", expression, path], capture_output=True)
        return done.stdout.decode("utf-8").strip()

    return query


def overdue(number):
    return f"hangs {number} wrote this\nnote: test ran longer than 1 s".encode()


class TimeLimit(unittest.TestCase):
    def test_an_overdue_test_fails_and_the_tests_after_it_run(self):
        overdue_line, passed_line = b"test hangs::one ... FAILED\n", b"test passes ... ok\n"
        # With more than one thread the passing test is done long before the other.
        for threads, lines in (("1", overdue_line + passed_line), ("4", passed_line + overdue_line)):
            with self.subTest(threads=threads):
                started = time.monotonic()
                done = run("--test-threads", threads, "--exact", "hangs::one", "passes",
                           env=LIMIT)
                self.assertLess(time.monotonic() - started, 5)
                self.assertEqual((done.status, done.stderr), (101, b""))
                self.assertEqual(e2e.normalize(done.stdout),
                                 b"\nrunning 2 tests\n" + lines
                                 + failures(("hangs::one", overdue(1))) + summary(1, 1, 6))

    def test_once_four_threads_are_held_the_remaining_tests_do_not_run(self):
        started = time.monotonic()
        done = run("--test-threads", "1", "--exact", "hangs::one", "hangs::two", "hangs::three",
                   "hangs::four", "hangs::five", "passes", env=LIMIT)
        # Four limits one after another: the fifth test never starts.
        self.assertLess(time.monotonic() - started, 8)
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
        handle, path = tempfile.mkstemp(suffix=".xml")
        os.close(handle)
        self.addCleanup(os.remove, path)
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
        done = run("--exact", "passes", env={"RUNNER_TEST_TIMEOUT": "30"})
        self.assertEqual((done.status, done.stderr), (0, b""))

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
        self.assertEqual((done.status, done.stderr), (0, b""))


if __name__ == "__main__":
    unittest.main()
