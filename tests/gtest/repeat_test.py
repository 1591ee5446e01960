"""--gtest_repeat on the layer against GoogleTest: one source built against each, the headings
of the repetitions, their steps, outcomes, seeds and statuses compared, and the reports of a
repeated run in the runner's formats."""

import json
import os
import re
import tempfile
import unittest
from xml.etree import ElementTree

import e2e
from pretty_run import checked_run, run

FIXTURE = "gtest_repeat_fixture"
REFERENCE = "gtest_repeat_reference"

_HEADING = re.compile(r"\nRepeating all tests \(iteration \d+\) \. \. \.\n\n")
_GTEST_OUTCOME = re.compile(r"^\[ +(OK|FAILED) +\] (\S+) \(\d+ ms\)$", re.M)
_RUNNER_OUTCOME = re.compile(r"^test (\S+) \.\.\. (ok|FAILED)$", re.M)
_RUNNER_RESULT = re.compile(r"^test result: (ok|FAILED)\. ", re.M)
_AS_RUNNER = {"OK": "ok", "FAILED": "FAILED"}


def steps(ran):
    return [line for line in ran.stderr.decode().splitlines() if line.startswith("@ ")]


def run_both(args, env=None):
    """Both programs on the same arguments, with a seed that keeps their steps alike unless the
    arguments give one. GoogleTest 1.12 sets its environments up once for all repetitions unless
    asked to do it for each, as the layer does."""
    args = ["--gtest_random_seed=7", *args]
    reference = run(REFERENCE, ["--gtest_color=no",
                                    "--gtest_recreate_environments_when_repeating", *args],
                        env=env)
    fixture = run(FIXTURE, ["--no-capture", *args], env=env)
    return reference, fixture


def repetitions(ran):
    """The output after each heading."""
    return _HEADING.split(ran.stdout.decode())[1:]


def gtest_outcomes(ran):
    return [[(name, _AS_RUNNER[outcome]) for outcome, name in _GTEST_OUTCOME.findall(part)]
            for part in repetitions(ran)]


def runner_outcomes(ran):
    return [_RUNNER_OUTCOME.findall(part) for part in repetitions(ran)]


class Repetitions(unittest.TestCase):
    def test_each_repetition_is_a_complete_run_after_googletests_heading(self):
        reference, fixture = run_both(["--gtest_repeat=3"])
        self.assertEqual((reference.status, fixture.status), (0, 0))
        headings = _HEADING.findall(fixture.stdout.decode())
        self.assertEqual(len(headings), 3)
        self.assertEqual(headings, _HEADING.findall(reference.stdout.decode()))
        for part in repetitions(fixture):
            self.assertTrue(part.startswith("\nrunning 3 tests\n"), part)
            self.assertEqual(_RUNNER_RESULT.findall(part), ["ok"])
        self.assertEqual(runner_outcomes(fixture), gtest_outcomes(reference))

    def test_environments_and_suites_are_set_up_and_torn_down_in_each(self):
        reference, fixture = run_both(["--gtest_repeat=3"])
        expected = steps(reference)
        self.assertEqual(expected.count("@ environment set-up, repeat 3"), 3)
        self.assertEqual(expected.count("@ environment tear-down"), 3)
        self.assertEqual(expected[-7:], ["@ environment set-up, repeat 3", "@ Counted set-up 3",
                                         "@ First", "@ FailsWhenAsked", "@ Counted tear-down",
                                         "@ seed 7",
                                         "@ environment tear-down"])
        self.assertEqual(steps(fixture), expected)

    def test_on_test_threads_each_repetition_sets_its_suite_up_and_down_once(self):
        ran = run(FIXTURE, ["--no-capture", "--gtest_repeat=3", "--test-threads", "3"])
        self.assertEqual(ran.status, 0, ran.stderr)
        suite_steps = [line for line in steps(ran) if line.startswith("@ Counted")]
        self.assertEqual(suite_steps, ["@ Counted set-up 1", "@ Counted tear-down",
                                       "@ Counted set-up 2", "@ Counted tear-down",
                                       "@ Counted set-up 3", "@ Counted tear-down"])

    def test_one_repetition_prints_no_heading(self):
        for args in ([], ["--gtest_repeat=1"]):
            with self.subTest(args=args):
                reference, fixture = run_both(args)
                self.assertNotIn(b"Repeating", reference.stdout)
                self.assertNotIn(b"Repeating", fixture.stdout)
                self.assertTrue(fixture.stdout.startswith(b"\nrunning 3 tests\n"))

    def test_zero_repetitions_run_nothing_but_the_options_are_still_read(self):
        reference, fixture = run_both(["--gtest_repeat=0"])
        self.assertEqual((reference.status, fixture.status), (0, 0))
        self.assertEqual((steps(reference), steps(fixture)), ([], []))
        self.assertEqual(fixture.stdout, b"")
        checked_run(self, FIXTURE, ["--gtest_repeat=0", "--no-such-option"], status=101,
                        stderr=b"error: Unrecognized option: 'no-such-option'\n")
        listed = run(FIXTURE, ["--gtest_repeat=0", "--gtest_list_tests"])
        self.assertEqual(listed.stdout,
                         b"Counted.\n  First\n  FailsWhenAsked\nSeeded.\n  ReadsTheSeed\n")

    def test_the_count_comes_from_gtest_repeat_unless_given(self):
        for args, count in (([], 2), (["--gtest_repeat=1"], 0), (["--gtest_repeat=+3"], 3)):
            with self.subTest(args=args):
                reference, fixture = run_both(args, env={"GTEST_REPEAT": "2"})
                self.assertEqual(len(_HEADING.findall(reference.stdout.decode())), count)
                self.assertEqual(len(_HEADING.findall(fixture.stdout.decode())), count)
                self.assertEqual(steps(fixture), steps(reference))

    def test_a_count_that_is_no_number_is_an_error_naming_it(self):
        for args, env, named in ((["--gtest_repeat=-x"], None, "--gtest_repeat=-x"),
                                 (["--gtest_repeat=2"], {"GTEST_REPEAT": "two"},
                                  "GTEST_REPEAT=two")):
            with self.subTest(named=named):
                checked_run(self, FIXTURE, args, env=env, status=101, stdout=b"",
                                stderr=f"error: `{named}`: the count is a whole number, "
                                "negative for ever\n".encode())


class FailedRepetitions(unittest.TestCase):
    def test_a_failed_repetition_fails_the_run_though_later_ones_pass(self):
        reference, fixture = run_both(["--gtest_repeat=3"], env={"REPEAT_FAIL_ON": "1"})
        self.assertEqual((reference.status, fixture.status), (1, 101))
        self.assertEqual(runner_outcomes(fixture), gtest_outcomes(reference))
        self.assertEqual([_RUNNER_RESULT.findall(part) for part in repetitions(fixture)],
                         [["FAILED"], ["ok"], ["ok"]])
        self.assertIn("repetition 1 fails", fixture.stderr.decode())

    def test_a_failure_of_no_test_is_reported_by_its_own_repetition_only(self):
        reference, fixture = run_both(["--gtest_repeat=3"],
                                      env={"REPEAT_ENVIRONMENT_FAILS_ON": "1"})
        self.assertEqual((reference.status, fixture.status), (1, 101))
        self.assertIn("environment set-up 1 fails", reference.stdout.decode())
        self.assertEqual(fixture.stderr.decode().count(
            "error: a thread of no test failed a check: Failed\nenvironment set-up 1 fails\n"), 1)
        self.assertEqual([_RUNNER_RESULT.findall(part) for part in repetitions(fixture)],
                         [["ok"]] * 3)

    def test_fail_fast_ends_with_the_first_failed_repetition(self):
        # GoogleTest 1.12 still runs the later repetitions.
        ran = run(FIXTURE, ["--gtest_repeat=4", "--gtest_fail_fast"],
                      env={"REPEAT_FAIL_ON": "2"})
        self.assertEqual(ran.status, 101)
        self.assertEqual([_RUNNER_RESULT.findall(part) for part in repetitions(ran)],
                         [["ok"], ["FAILED"]])

    def test_a_negative_count_repeats_until_a_failure_stops_it(self):
        ran = run(FIXTURE, ["--gtest_repeat=-1", "--gtest_fail_fast"],
                      env={"REPEAT_FAIL_ON": "5"})
        self.assertEqual(ran.status, 101)
        self.assertEqual([_RUNNER_RESULT.findall(part) for part in repetitions(ran)],
                         [["ok"]] * 4 + [["FAILED"]])


class Seeds(unittest.TestCase):
    def test_a_shuffled_run_takes_the_next_seed_in_each_repetition(self):
        reference, fixture = run_both(["--gtest_repeat=3", "--gtest_shuffle",
                                       "--gtest_random_seed=99998"])
        seeds = [line for line in steps(reference) if line.startswith("@ seed ")]
        self.assertEqual(seeds, ["@ seed 99998", "@ seed 99999", "@ seed 1"])
        self.assertEqual([line for line in steps(fixture) if line.startswith("@ seed ")], seeds)
        self.assertEqual(re.findall(rb"\(shuffle seed: (\d+)\)", fixture.stdout),
                         [b"99998", b"99999", b"1"])

    def test_an_unshuffled_run_keeps_its_seed(self):
        reference, fixture = run_both(["--gtest_repeat=2", "--gtest_random_seed=5"])
        seeds = [line for line in steps(reference) if line.startswith("@ seed ")]
        self.assertEqual(seeds, ["@ seed 5", "@ seed 5"])
        self.assertEqual([line for line in steps(fixture) if line.startswith("@ seed ")], seeds)


class Reports(unittest.TestCase):
    UNSTABLE = {"RUNNER_UNSTABLE": "1"}

    def test_json_gives_each_repetition_its_stream_and_the_headings_go_to_standard_error(self):
        ran = run(FIXTURE, ["--gtest_repeat=2", "-Z", "unstable-options", "--format", "json"],
                      env={**self.UNSTABLE, "REPEAT_FAIL_ON": "2"})
        self.assertEqual(ran.status, 101)
        events = [json.loads(line) for line in ran.stdout.decode().splitlines()]
        self.assertEqual([event["event"] for event in events if event["type"] == "suite"],
                         ["started", "ok", "started", "failed"])
        self.assertEqual([event["name"] for event in events if event["event"] == "failed"
                          and event["type"] == "test"], ["Counted.FailsWhenAsked"])
        self.assertEqual(len(_HEADING.findall(ran.stderr.decode())), 2)

    def test_junit_gives_each_repetition_a_document(self):
        ran = run(FIXTURE, ["--gtest_repeat=2", "-Z", "unstable-options",
                                "--format", "junit"], env=self.UNSTABLE)
        self.assertEqual(ran.status, 0)
        documents = ran.stdout.decode().split('<?xml version="1.0" encoding="UTF-8"?>')[1:]
        self.assertEqual(len(documents), 2)
        for number, document in enumerate(documents, 1):
            root = ElementTree.fromstring(document)
            self.assertEqual([p.get("value") for p in root.iter("property")], [str(number)])
            self.assertEqual(len(list(root.iter("testcase"))), 3)
        self.assertEqual(len(_HEADING.findall(ran.stderr.decode())), 2)

    def test_the_xml_document_is_the_first_failed_repetitions_else_the_last(self):
        # (the repetition that fails, the one the document shows, its failures)
        for failing, shown, failures in ((None, "3", []), ("2", "2", ["FailsWhenAsked"]),
                                         ("1", "1", ["FailsWhenAsked"])):
            with self.subTest(failing=failing), tempfile.TemporaryDirectory() as directory:
                path = os.path.join(directory, "out.xml")
                env = {"REPEAT_FAIL_ON": failing} if failing else None
                ran = run(FIXTURE, ["--gtest_repeat=3", f"--gtest_output=xml:{path}"],
                              env=env)
                self.assertEqual(ran.status, 101 if failing else 0)
                root = ElementTree.parse(path).getroot()
                self.assertEqual([p.get("value") for p in root.iter("property")], [shown])
                self.assertEqual([case.get("name") for case in root.iter("testcase")
                                  if case.find("failure") is not None], failures)


if __name__ == "__main__":
    unittest.main()
