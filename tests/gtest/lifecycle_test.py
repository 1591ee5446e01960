"""Skips, global environments, the suites a fail-fast run leaves and the flag variables on the
layer against GoogleTest: one source with a main of its own built against each, the order of
their steps, the tests' outcomes and the statuses compared."""

import json
import os
import re
import tempfile
import unittest
from xml.etree import ElementTree

import e2e
from pretty_run import run

FIXTURE = "gtest_lifecycle_fixture"
REFERENCE = "gtest_lifecycle_reference"

_GTEST_OUTCOME = re.compile(r"^\[ +(OK|SKIPPED|FAILED) +\] (\S+) \(\d+ ms\)$", re.M)
_RUNNER_OUTCOME = re.compile(r"^test (\S+) \.\.\. (ok|FAILED|ignored)(?:, (.*))?$", re.M)
_AS_RUNNER = {"OK": "ok", "SKIPPED": "ignored", "FAILED": "FAILED"}


def steps(stderr):
    return [line for line in stderr.decode().splitlines() if line.startswith("@ ")]


def console_text(output):
    """A console report with the times made equal, without GoogleTest's gtest_main line."""
    lines = output.decode().splitlines(keepends=True)
    return re.sub(r"\(\d+ ms", "(0 ms",
                  "".join(line for line in lines if not line.startswith("Running main() from ")))


def run_both(args=(), env=None):
    """Both programs on the same arguments, with a seed that keeps their steps alike."""
    args = ["--gtest_random_seed=7", *args]
    reference = run(REFERENCE, ["--gtest_color=no", *args], env=env)
    fixture = run(FIXTURE, ["--no-capture", *args], env=env)
    return reference, fixture


def gtest_outcomes(ran):
    return [(name, _AS_RUNNER[outcome]) for outcome, name in
            _GTEST_OUTCOME.findall(ran.stdout.decode())]


def runner_outcomes(ran):
    return [(name, outcome) for name, outcome, _ in _RUNNER_OUTCOME.findall(ran.stdout.decode())]


class Skips(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reference, cls.fixture = run_both(["--gtest_filter=Skip*"])

    def test_the_steps_around_a_skip_are_googletests(self):
        expected = steps(self.reference.stderr)
        self.assertIn("@ tear-down, skipped", expected)
        self.assertNotIn("@ body of InSetUp", expected)
        self.assertEqual(steps(self.fixture.stderr), expected)

    def test_a_skipped_test_is_ignored_with_its_message_unless_it_failed(self):
        self.assertEqual(runner_outcomes(self.fixture), gtest_outcomes(self.reference))
        self.assertEqual(_RUNNER_OUTCOME.findall(self.fixture.stdout.decode()),
                         [("Skipping.InSetUp", "ignored", "set-up skips 2"),
                          ("Skipping.InAHelper", "ignored", "the helper skips"),
                          ("Skipping.AfterAFailure", "FAILED", ""),
                          ("Skipping.Passes", "ok", ""),
                          ("Skipped.WithoutAMessage", "ignored", "")])
        self.assertEqual((self.reference.status, self.fixture.status), (1, 101))

    def test_a_run_whose_tests_only_skip_passes(self):
        reference, fixture = run_both(["--gtest_filter=Skipping.In*:Skipped.*"])
        self.assertEqual((reference.status, fixture.status), (0, 0))
        self.assertEqual(runner_outcomes(fixture), gtest_outcomes(reference))


class Environments(unittest.TestCase):
    FILTER = "--gtest_filter=Skipping.Passes:Flags.*"

    def test_set_up_first_to_last_and_torn_down_last_to_first_around_the_tests(self):
        reference, fixture = run_both([self.FILTER])
        expected = steps(reference.stderr)
        self.assertEqual(expected[:3], ["@ first environment set-up",
                                        "@ second environment set-up", "@ Skipping set-up"])
        self.assertEqual(expected[-2:], ["@ second environment tear-down",
                                         "@ first environment tear-down"])
        self.assertEqual(steps(fixture.stderr), expected)
        self.assertEqual((reference.status, fixture.status), (0, 0))

    def test_a_run_that_calls_no_test_sets_nothing_up(self):
        reference, fixture = run_both(["--gtest_filter=None"])
        self.assertEqual((steps(reference.stderr), steps(fixture.stderr)), ([], []))

    def test_failures_in_the_hooks_fail_the_run_as_googletests_do(self):
        # (fault, whether every test then skips)
        for fault, skipping in (("first-set-up:nonfatal", False), ("first-set-up:fatal", True),
                                ("second-tear-down:nonfatal", False)):
            with self.subTest(fault=fault):
                reference, fixture = run_both([self.FILTER], env={"LIFECYCLE_FAULT": fault})
                self.assertEqual((reference.status, fixture.status), (1, 101))
                self.assertEqual(steps(fixture.stderr), steps(reference.stderr))
                self.assertEqual(runner_outcomes(fixture), gtest_outcomes(reference))
                self.assertEqual({outcome for _, outcome in runner_outcomes(fixture)},
                                 {"ignored" if skipping else "ok"})
                place, message = re.search(r"^(\S+:\d+): Failure\n(.*\n.*)\n",
                                           reference.stdout.decode(), re.M).groups()
                self.assertRegex(fixture.stderr.decode(),
                                 rf"\nthread 'main' \(\d+\) failed a check at "
                                 rf"{re.escape(place)}:\d+:\n{re.escape(message)}\n")
                self.assertIn("error: a thread of no test failed a check: " + message,
                              fixture.stderr.decode())

    def test_the_console_shows_the_hooks_failures_as_googletests_does(self):
        for fault in ("first-set-up:nonfatal", "first-set-up:fatal", "second-tear-down:nonfatal",
                      "none"):
            with self.subTest(fault=fault):
                env = {"LIFECYCLE_FAULT": fault}
                reference = e2e.run(REFERENCE, [self.FILTER], env)
                fixture = e2e.run(FIXTURE, ["--no-capture", self.FILTER], env)
                self.assertEqual((fixture.status, console_text(fixture.stdout)),
                                 (reference.status, console_text(reference.stdout)))

    def test_a_skip_in_a_set_up_skips_every_test(self):
        # GoogleTest 1.12 then runs no test and counts them passed; the layer reports them
        # skipped, as a skip means.
        reference, fixture = run_both([self.FILTER], env={"LIFECYCLE_FAULT": "first-set-up:skip"})
        self.assertEqual((reference.status, fixture.status), (0, 0))
        self.assertEqual(steps(fixture.stderr), steps(reference.stderr))
        self.assertEqual(runner_outcomes(fixture),
                         [("Skipping.Passes", "ignored"), ("Flags.ReadBack", "ignored")])


class FailFast(unittest.TestCase):
    ARGS = ["--gtest_fail_fast", "--gtest_filter=Stopping.*"]

    def test_the_suite_left_unfinished_is_torn_down_before_the_environments(self):
        reference, fixture = run_both(self.ARGS)
        expected = steps(reference.stderr)
        self.assertEqual(expected[-3:], ["@ Stopping tear-down", "@ second environment tear-down",
                                         "@ first environment tear-down"])
        self.assertEqual(steps(fixture.stderr), expected)
        self.assertEqual(runner_outcomes(fixture), [("Stopping.Fails", "FAILED")])
        self.assertEqual((reference.status, fixture.status), (1, 101))

    def test_its_failures_go_to_standard_error_and_fail_the_run(self):
        env = {"LIFECYCLE_FAULT": "Stopping-tear-down:nonfatal"}
        ran = run(FIXTURE, self.ARGS, env=env)
        self.assertEqual(ran.status, 101)
        self.assertNotIn(b"Stopping-tear-down fails", ran.stdout)
        self.assertRegex(ran.stderr.decode(),
                         r"\nthread 'main' \(\d+\) failed a check at \S+lifecycle_fixture.cpp:"
                         r"\d+:\d+:\nFailed\nStopping-tear-down fails\n")
        passing = run(FIXTURE, ["--gtest_filter=Stopping.NeverCalled"], env=env)
        self.assertEqual(passing.status, 101)
        self.assertIn(b"test Stopping.NeverCalled ... FAILED", passing.stdout)


class HookExceptions(unittest.TestCase):
    """An exception from a hook is a failure of what the hook counts for, and the run goes on."""
    FILTER = "--gtest_filter=Skipping.InAHelper:Skipping.Passes:Flags.*"
    # GoogleTest's report of the exception: its place and its text.
    _GTEST_FAILURE = re.compile(r"^unknown file: Failure\n(.*)\n", re.M)

    def assert_report_complete(self, report_format, ran):
        """The report in `report_format` ran to its end, and the run failed (an environment's
        failure comes after the report, in the status only)."""
        self.assertEqual(ran.status, 101, ran.stderr)
        if report_format == "json":
            events = [json.loads(line) for line in ran.stdout.decode().splitlines()]
            self.assertEqual(events[-1]["type"], "suite")
            self.assertIn(events[-1]["event"], ("ok", "failed"))
        elif report_format == "junit":
            self.assertEqual(e2e.xml_root(self, ran.stdout).tag, "testsuites")
        else:
            self.assertRegex(ran.stdout, rb"\ntest result: (ok|FAILED)\. .*\n\n$")

    def assert_in_every_format(self, env, expected_outcomes):
        for report_format in ("pretty", "terse", "json", "junit"):
            for threads in ("1", "8"):
                with self.subTest(format=report_format, threads=threads):
                    ran = run(FIXTURE, [self.FILTER, "-Z", "unstable-options", "--format",
                                            report_format, "--test-threads", threads],
                                  env={**env, "RUNNER_UNSTABLE": "1"})
                    self.assert_report_complete(report_format, ran)
                    if report_format == "pretty" and threads == "1":
                        self.assertEqual(runner_outcomes(ran), expected_outcomes)

    def test_an_environments_exception_fails_the_run_as_googletests_does(self):
        skipped = [("Skipping.InAHelper", "ignored"), ("Skipping.Passes", "ignored"),
                   ("Flags.ReadBack", "ignored")]
        passed = [("Skipping.InAHelper", "ignored"), ("Skipping.Passes", "ok"),
                  ("Flags.ReadBack", "ok")]
        # (fault, the outcomes: an exception in a set-up is a fatal failure, every test skips)
        for fault, outcomes in (("first-set-up:throw", skipped),
                                ("second-set-up:throw-int", skipped),
                                ("second-tear-down:throw", passed),
                                ("first-tear-down:throw-int", passed)):
            with self.subTest(fault=fault):
                env = {"LIFECYCLE_FAULT": fault}
                reference, fixture = run_both([self.FILTER], env=env)
                self.assertEqual((reference.status, fixture.status), (1, 101))
                if "set-up" in fault:
                    # GoogleTest stops the set-ups there, then ends its run at once; the layer
                    # skips the tests and tears every environment down.
                    self.assertEqual(steps(fixture.stderr),
                                     [*steps(reference.stderr), "@ second environment tear-down",
                                      "@ first environment tear-down"])
                else:
                    self.assertEqual(steps(fixture.stderr), steps(reference.stderr))
                self.assertEqual(runner_outcomes(fixture), outcomes)
                message = self._GTEST_FAILURE.search(reference.stdout.decode()).group(1)
                self.assertIn("auxiliary test code (environments or event listeners).", message)
                self.assertRegex(fixture.stderr.decode(),
                                 r"\nthread 'main' \(\d+\) failed a check at unknown file:\n"
                                 rf"{re.escape(message)}\n")
                self.assertIn("error: a thread of no test failed a check: " + message,
                              fixture.stderr.decode())
                self.assert_in_every_format(env, outcomes)

    def test_a_suites_or_fixtures_exception_fails_the_test_it_counts_for(self):
        # (fault, the hook GoogleTest names, the outcomes: the suite's set-up counts for its
        # first test, its tear-down for its last, a constructor for its own test)
        for fault, hook, outcomes in (
                ("Skipping-set-up:throw", "SetUpTestSuite()",
                 [("Skipping.InAHelper", "FAILED"), ("Skipping.Passes", "ok")]),
                ("Skipping-tear-down:throw-int", "TearDownTestSuite()",
                 [("Skipping.InAHelper", "ignored"), ("Skipping.Passes", "FAILED")]),
                ("Skipping-constructor:throw", "the test fixture's constructor",
                 [("Skipping.InAHelper", "FAILED"), ("Skipping.Passes", "FAILED")])):
            with self.subTest(fault=fault):
                env = {"LIFECYCLE_FAULT": fault}
                reference, fixture = run_both([self.FILTER], env=env)
                self.assertEqual((reference.status, fixture.status), (1, 101))
                outcomes = [*outcomes, ("Flags.ReadBack", "ok")]
                self.assertEqual(runner_outcomes(fixture), outcomes)
                message = self._GTEST_FAILURE.search(reference.stdout.decode()).group(1)
                self.assertTrue(message.endswith(f" thrown in {hook}."), message)
                failing = [name for name, outcome in outcomes if outcome == "FAILED"]
                self.assertEqual(
                    re.findall(r"\nthread '(\S+)' \(\d+\) failed a check at unknown file:\n"
                               rf"{re.escape(message)}\n", fixture.stderr.decode()), failing)
                # A fixture that could not be made runs no body.
                self.assertEqual(any(line.startswith("@ body of Passes")
                                     for line in steps(fixture.stderr)),
                                 not hook.endswith("constructor"))
                self.assert_in_every_format(env, outcomes)


class Properties(unittest.TestCase):
    def test_recorded_properties_are_those_of_googletests_document(self):
        def properties(program, args):
            with tempfile.TemporaryDirectory() as directory:
                path = os.path.join(directory, "out.xml")
                run(program, ["--gtest_filter=Recording.*", f"--gtest_output=xml:{path}",
                                  *args])
                return {case.get("name"): [(p.get("name"), p.get("value"))
                                           for p in case.iter("property")]
                        for case in ElementTree.parse(path).iter("testcase")}

        expected = properties(REFERENCE, [])
        self.assertEqual(expected["Properties"],
                         [("from set-up", "the body's"), ("key", 'a <b> "c" & d'),
                          ("count", "42")])
        self.assertEqual(properties(FIXTURE, []), expected)
        self.assertEqual(properties(FIXTURE, ["--test-threads", "2"]), expected)


class FlagVariables(unittest.TestCase):
    def test_the_variables_read_as_googletests(self):
        args = ["--gtest_filter=Flags.*", "--gtest_random_seed=42",
                "--gtest_also_run_disabled_tests", "--gtest_repeat=1"]
        reference, fixture = run_both(args)
        expected = steps(reference.stderr)
        self.assertIn("@ random_seed 42", expected)
        self.assertIn("@ death_test_style threadsafe", expected)
        self.assertEqual(steps(fixture.stderr), expected)

    def test_a_flag_set_after_init_wins_over_the_command_line(self):
        reference, fixture = run_both(["--gtest_filter=Skipping.*"],
                                      env={"LIFECYCLE_FILTER": "Flags.*"})
        self.assertEqual(gtest_outcomes(reference), [("Flags.ReadBack", "ok")])
        self.assertEqual(runner_outcomes(fixture), [("Flags.ReadBack", "ok")])

    def test_the_random_seed_is_the_shuffles_and_changes_from_run_to_run(self):
        seeds = set()
        for _ in range(3):
            ran = run(FIXTURE, ["--gtest_filter=Flags.*", "--gtest_shuffle", "--no-capture"])
            shuffled_with = re.search(rb"\(shuffle seed: (\d+)\)", ran.stdout).group(1).decode()
            self.assertIn("@ random_seed " + shuffled_with, steps(ran.stderr))
            self.assertTrue(1 <= int(shuffled_with) <= 99999)
            seeds.add(shuffled_with)
        unshuffled = run(FIXTURE, ["--gtest_filter=Flags.*", "--no-capture"])
        self.assertRegex("\n".join(steps(unshuffled.stderr)), r"@ random_seed [1-9]\d*\n")
        self.assertGreater(len(seeds), 1)


if __name__ == "__main__":
    unittest.main()
