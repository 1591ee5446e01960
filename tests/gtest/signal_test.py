"""A signal from outside mid-run of a GoogleTest suite on the layer: the console report is
completed, the test that was running failed with what the run received."""

import glob
import os
import re
import signal
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

import e2e

FIXTURE = "gtest_signal_fixture"
_TIMES = re.compile(rb"\(\d+ ms")


def equal_times(output):
    return _TIMES.sub(b"(0 ms", output)


class OutsideSignal(unittest.TestCase):
    def test_sigterm_names_the_running_test_and_finishes_the_report(self):
        handle, path = tempfile.mkstemp(suffix=".xml")
        os.close(handle)
        self.addCleanup(os.remove, path)
        process = e2e.start(self, FIXTURE, env={"XML_OUTPUT_FILE": path})
        e2e.wait_until_started(process)
        # The test after the interrupted one never starts.
        done = e2e.signalled(process, signal.SIGTERM)
        self.assertEqual((done.status, done.stderr), (-signal.SIGTERM, b""))
        self.assertEqual(
            equal_times(done.stdout).decode(),
            "[==========] Running 3 tests from 1 test suite.\n"
            "[----------] Global test environment set-up.\n"
            "[----------] 3 tests from Signal\n"
            "[ RUN      ] Signal.Passes\npasses wrote this\n[       OK ] Signal.Passes (0 ms)\n"
            "[ RUN      ] Signal.Hangs\nhangs wrote this\nthe run received SIGTERM\n"
            "[  FAILED  ] Signal.Hangs (0 ms)\n"
            "[----------] 3 tests from Signal (0 ms total)\n\n"
            "[----------] Global test environment tear-down\n"
            "[==========] 3 tests from 1 test suite ran. (0 ms total)\n"
            "[  PASSED  ] 1 test.\n"
            "[  FAILED  ] 1 test, listed below:\n[  FAILED  ] Signal.Hangs\n\n 1 FAILED TEST\n")
        suite = ElementTree.parse(path).getroot().find("testsuite")
        self.assertEqual((suite.get("tests"), suite.get("failures"), suite.get("errors")),
                         ("2", "1", "0"))
        cases = {case.get("name"): case for case in suite.iter("testcase")}
        self.assertEqual(sorted(cases), ["Hangs", "Passes"])
        # GoogleTest's document: a failure that no assertion made has no place.
        self.assertEqual(cases["Hangs"].find("failure").get("message"),
                         "unknown file\nthe run received SIGTERM")


def children_of(pid):
    """The process ids of the children of process `pid`, from every one of its threads."""
    found = []
    for path in glob.glob(f"/proc/{pid}/task/*/children"):
        with open(path) as listing:
            found += [int(child) for child in listing.read().split()]
    return found


def is_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return True


def has_ended(pid):
    """Gone, or a zombie that its new parent has not reaped yet."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rpartition(")")[2].split()[0] == "Z"
    except FileNotFoundError:
        return True


class OutsideSignalDuringADeathTest(unittest.TestCase):
    def start_death_test(self):
        """The fixture's run, once its death test's child runs, and that child's process id."""
        process = e2e.start(self, "gtest_death_signal_fixture")
        e2e.wait_until_started(process)
        # The test has started; its thread starts the child a moment later.
        deadline = time.monotonic() + 30
        children = children_of(process.pid)
        while not children and time.monotonic() < deadline:
            time.sleep(0.01)
            children = children_of(process.pid)
        self.assertEqual(len(children), 1, children)
        self.addCleanup(lambda: is_alive(children[0]) and os.kill(children[0], signal.SIGKILL))
        return process, children[0]

    def test_sigterm_ends_the_child_of_a_death_test_with_the_run(self):
        process, child = self.start_death_test()
        done = e2e.signalled(process, signal.SIGTERM)
        self.assertEqual(done.status, -signal.SIGTERM, done.stderr)
        self.assertIn(b"[ RUN      ] DeathSignal.ChildHangs\nthe run received SIGTERM\n"
                      b"[  FAILED  ] DeathSignal.ChildHangs (", done.stdout)
        self.assertTrue(done.stdout.endswith(b"[  FAILED  ] DeathSignal.ChildHangs\n\n"
                                             b" 1 FAILED TEST\n"), done.stdout)
        # Reaped before the run ended, not left to run on under another parent.
        self.assertFalse(is_alive(child))

    def test_the_child_ends_when_its_parent_is_killed(self):
        process, child = self.start_death_test()
        process.kill()
        process.communicate(timeout=60)
        deadline = time.monotonic() + 10
        while not has_ended(child) and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertTrue(has_ended(child))


if __name__ == "__main__":
    unittest.main()
