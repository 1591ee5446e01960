"""Death tests against GoogleTest's: one source built against the layer and against GoogleTest,
their failure messages and failed tests compared; then what only the layer promises: the child
of a death statement writes nothing into the parent's report or files, and death tests run the
same on parallel test threads.

GoogleTest runs in its "threadsafe" style, which re-runs the test in the child as the layer
does. Argument: the folder of tests/run, whose sanitizer options leave fatal signals to the
program and do not leak-check a child that exits."""

import os
import re
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import e2e
from pretty_run import run
from compare_test import gtest_failures, runner_failures

sys.path.insert(0, sys.argv.pop(1))
from run_hard_ends_test import sanitizer_options  # noqa: E402

FIXTURE = "gtest_death_fixture"
# The same source built without exceptions and without RTTI.
PLAIN = "gtest_death_plain"
REFERENCE = "gtest_death_reference"

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "death_fixture.cpp")
# The printed file name of the fixture's source, as its messages give it.
SOURCE_NAME = "tests/gtest/death_fixture.cpp"
# The layer's own texts: GoogleTest reports an invalid pattern from its sources, judges a child
# that ends before its statement by its status alone, runs death statements on any thread, and
# hands its own pipe to the programs a child starts.
COMPARED = "--gtest_filter=-DeathPattern.*:DeathReach.*:DeathThread.*:DeathChild.*"


def reference_output():
    done = run(REFERENCE, [COMPARED, "--gtest_death_test_style=threadsafe",
                               "--gtest_color=no"], env=sanitizer_options())
    # Each child of GoogleTest's prints this on the parent's standard output.
    lines = [line for line in done.stdout.decode().splitlines(keepends=True)
             if not line.startswith("Running main() from ")]
    return done.status, "".join(lines)


def test_count():
    listing = run(FIXTURE, ["--gtest_list_tests"]).stdout.decode()
    return len(re.findall(r"^  \S", listing, re.M))


def line_of(text):
    """The 1-based line of the fixture's source that holds `text`."""
    with open(SOURCE, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            if text in line:
                return number
    raise AssertionError(f"{text!r} is not in {SOURCE}")


class AgainstGoogleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reference_status, cls.reference = reference_output()
        cls.fixture = run(FIXTURE, [COMPARED, "--gtest_death_test_style=threadsafe"],
                              env=sanitizer_options())

    def test_every_failure_reads_as_googletests(self):
        expected = gtest_failures(self.reference)
        found = runner_failures(self.fixture.stdout.decode())
        self.assertEqual(sorted(found), sorted(expected))
        for test in expected:
            with self.subTest(test=test):
                self.assertEqual(found[test], expected[test])

    def test_the_same_tests_fail_and_pass(self):
        self.assertEqual(self.reference_status, 1)
        self.assertEqual(self.fixture.status, 101)
        failed = re.findall(r"^\[  FAILED  \] (\S+)$", self.reference, re.M)
        passed = re.findall(r"^\[       OK \] (\S+) ", self.reference, re.M)
        ran = dict(re.findall(r"^test (\S+) \.\.\. (\w+)$", self.fixture.stdout.decode(), re.M))
        self.assertEqual(sorted(name for name, result in ran.items() if result == "FAILED"),
                         sorted(set(failed)))
        self.assertEqual(sorted(name for name, result in ran.items() if result == "ok"),
                         sorted(passed))
        self.assertIn("DeathPasses.EveryForm", passed)

    @unittest.skipIf("undefined" in os.environ.get("PROJECT_SANITIZER", ""),
                     "UndefinedBehaviorSanitizer checks each virtual call of the layer against "
                     "the object's type information, which a class compiled without RTTI lacks")
    def test_without_exceptions_every_other_failure_reads_the_same(self):
        plain = run(PLAIN, [COMPARED], env=sanitizer_options())
        expected = runner_failures(self.fixture.stdout.decode())
        self.assertIn("DeathFails.StatementThrows", expected)
        del expected["DeathFails.StatementThrows"]
        self.assertEqual(plain.status, 101)
        self.assertEqual(runner_failures(plain.stdout.decode()), expected)

    def test_parallel_test_threads_give_the_serial_results(self):
        parallel = run(FIXTURE, [COMPARED, "--test-threads", "4"], env=sanitizer_options())
        self.assertEqual(parallel.status, self.fixture.status)
        self.assertEqual(runner_failures(parallel.stdout.decode()),
                         runner_failures(self.fixture.stdout.decode()))
        self.assertEqual(sorted(re.findall(rb"^test \S+ \.\.\. \w+$", parallel.stdout, re.M)),
                         sorted(re.findall(rb"^test \S+ \.\.\. \w+$", self.fixture.stdout, re.M)))


class ChildRun(unittest.TestCase):
    def test_the_childs_output_reaches_no_report_and_no_file(self):
        with tempfile.TemporaryDirectory() as scratch:
            junit = os.path.join(scratch, "report.xml")
            log = os.path.join(scratch, "run.log")
            premature = os.path.join(scratch, "premature")
            done = run(FIXTURE, ["--gtest_filter=DeathQuiet.*", "-Z", "unstable-options",
                                     "--format", "json", "--logfile", log],
                           env={**sanitizer_options(), "RUNNER_UNSTABLE": "1",
                                "XML_OUTPUT_FILE": junit, "TEST_PREMATURE_EXIT_FILE": premature})
            with open(junit, "rb") as file:
                document = file.read()
            with open(log, "rb") as file:
                logged = file.read()
            self.assertFalse(os.path.exists(premature))
        # The child's standard error shows only inside the failure message, checked below.
        for output in (done.stdout, done.stderr, document, logged):
            self.assertNotIn(b"child stdout marker", output)
        line = line_of('EXPECT_DEATH(write_markers(), "");')
        failure = (f"\\nthread 'DeathQuiet.ChildOutputStaysInTheChild' ({{id}}) failed a check at "
                   f"{SOURCE_NAME}:{line}:5:\\nDeath test: write_markers()"
                   "\\n    Result: failed to die.\\n Error msg:\\n[  DEATH   ] child stderr marker\\n"
                   "[  DEATH   ] \\n")
        self.assertEqual(done.status, 101)
        self.assertEqual(
            re.sub(rb'"exec_time": [0-9.e-]+', b'"exec_time": {time}', e2e.normalize(done.stdout)),
            # The runner's own warning, on standard output as a json report has it.
            b"warning: `--logfile` is deprecated"
            b'{ "type": "suite", "event": "started", "test_count": 1 }\n'
            b'{ "type": "test", "event": "started", "name": "DeathQuiet.ChildOutputStaysInTheChild" }\n'
            b'{ "type": "test", "name": "DeathQuiet.ChildOutputStaysInTheChild", "event": "failed", '
            b'"stdout": "' + failure.encode() + b'" }\n'
            b'{ "type": "suite", "event": "failed", "passed": 0, "failed": 1, "ignored": 0, '
            b'"measured": 0, "filtered_out": ' + str(test_count() - 1).encode() +
            b', "exec_time": {time} }\n')
        self.assertEqual(done.stderr, b"")
        self.assertEqual(logged, b"failed DeathQuiet.ChildOutputStaysInTheChild\n")
        cases = ElementTree.fromstring(document).findall("./testsuite/testcase")
        self.assertEqual([(case.get("classname"), case.get("name")) for case in cases],
                         [("DeathQuiet", "ChildOutputStaysInTheChild")])

    def test_children_leave_the_runs_junit_file_to_the_run(self):
        # Each passing death test starts a child; a child that wrote the file would cut it.
        with tempfile.TemporaryDirectory() as scratch:
            junit = os.path.join(scratch, "report.xml")
            for threads in ("1", "4"):
                with self.subTest(threads=threads):
                    done = run(FIXTURE, ["--gtest_filter=DeathPasses.*", "--test-threads",
                                             threads],
                                   env={**sanitizer_options(), "XML_OUTPUT_FILE": junit})
                    self.assertEqual(done.status, 0, done.stderr)
                    # Strict: a document cut short or trailed by NUL bytes is no document.
                    suite = ElementTree.parse(junit).getroot().find("testsuite")
                    self.assertEqual(sorted(case.get("name") for case in suite.iter("testcase")),
                                     ["EveryForm", "OneStatementInALoop"])
                    self.assertEqual(suite.get("tests"), "2")

    def test_a_pattern_that_regcomp_refuses_is_a_failure_of_its_own(self):
        done = run(FIXTURE, ["--gtest_filter=DeathPattern.*"], env=sanitizer_options())
        line = line_of('"(unclosed"')
        self.assertEqual(done.status, 101)
        self.assertEqual(runner_failures(done.stdout.decode()), {"DeathPattern.Invalid": [
            (SOURCE_NAME, line,
             'Regular expression "(unclosed" is not a valid POSIX Extended regular expression.'),
            (SOURCE_NAME, line,
             "Death test: exit_saying(1)\n"
             "    Result: died but not with expected error.\n"
             '  Expected: contains regular expression "(unclosed"\n'
             "Actual msg:\n"
             "[  DEATH   ] exiting with 1\n"
             "[  DEATH   ] last words\n"
             "[  DEATH   ] ")]})

    def test_a_child_that_ends_before_its_statement_is_no_death(self):
        done = run(FIXTURE, ["--gtest_filter=DeathReach.*"], env=sanitizer_options())
        self.assertEqual(done.status, 101)
        found = {test: [(file, line, e2e.normalize(message.encode()).decode())
                        for file, line, message in failures]
                 for test, failures in runner_failures(done.stdout.decode()).items()}
        failing = line_of('ASSERT_TRUE(earlier_test_ran) << "only in the child";')
        self.assertEqual(found, {
            "DeathReach.ChildTakesAnotherPath": [(
                SOURCE_NAME, line_of('        EXPECT_DEATH(abort_saying(), "");'),
                "Death test: abort_saying()\n"
                "    Result: ended before reaching the statement:\n"
                "            Exited with exit status 0\n"
                " Error msg:\n"
                "[  DEATH   ] before the statement\n"
                "[  DEATH   ] ")],
            "DeathReach.ChildFailsBeforeTheStatement": [(
                SOURCE_NAME, failing + 1,
                "Death test: abort_saying()\n"
                "    Result: ended before reaching the statement:\n"
                "            Exited with exit status 101\n"
                # The child's own failure went to its standard output, as GoogleTest's do.
                " Error msg:\n"
                "[  DEATH   ] ")]})

    def test_a_death_statement_on_another_thread_of_the_test_is_refused(self):
        done = run(FIXTURE, ["--gtest_filter=DeathThread.*"], env=sanitizer_options())
        self.assertEqual(done.status, 101)
        self.assertEqual(runner_failures(done.stdout.decode()), {
            "DeathThread.OnAnotherThreadOfTheTest": [(
                SOURCE_NAME, line_of("std::thread([] { EXPECT_DEATH(abort_saying(), \"\"); })"),
                "Death test: abort_saying()\n"
                "    Result: not run: death tests run on the test's own thread")]})

    def test_the_programs_a_child_starts_are_no_children(self):
        done = run(FIXTURE, ["--gtest_filter=DeathChild.*"], env=sanitizer_options())
        self.assertEqual(done.status, 0, done.stdout.decode())
        self.assertIn(b"\ntest DeathChild.ProgramsTheStatementStartsAreNoChildren ... ok\n",
                      done.stdout)

    def test_a_disabled_test_asked_for_runs_in_its_child_too(self):
        done = run(FIXTURE, ["--gtest_filter=DeathDisabled.*",
                                 "--gtest_also_run_disabled_tests"], env=sanitizer_options())
        self.assertEqual(done.status, 0, done.stdout.decode())
        self.assertIn(b"\ntest DeathDisabled.DISABLED_RunsInTheChildToo ... ok\n", done.stdout)


if __name__ == "__main__":
    unittest.main()
