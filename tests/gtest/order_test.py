"""Declarations of every kind against GoogleTest's: one source with a main of its own built
against the layer and against GoogleTest; their listings, the order of tests and fixture steps,
and GoogleTest's flags on the layer.

Argument: the folder of tests/options, whose expected_help.txt is the runner's own help."""

import os
import re
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import e2e
from pretty_run import checked_run, run

FIXTURE = "gtest_order_fixture"
REFERENCE = "gtest_order_reference"

OPTIONS_DIR = sys.argv.pop(1)
_STEP = re.compile(r"step (\S+) (\S+)$", re.M)


def steps(output):
    return _STEP.findall(output)


def run_names(output):
    """The tests the runner ran, in order; ignored ones are reported, not run."""
    return re.findall(r"^test (\S+) \.\.\. (?!ignored$)", output, re.M)


class AgainstGoogleTest(unittest.TestCase):
    def test_the_listing_is_googletests(self):
        expected = run(REFERENCE, ["--gtest_list_tests"])
        listed = run(FIXTURE, ["--gtest_list_tests"])
        self.assertEqual(listed.status, 0)
        self.assertEqual(listed.stdout, expected.stdout)
        self.assertIn(b"Typed/1.  # TypeParam = std::basic_string<char,", listed.stdout)

    def test_a_filtered_listing_is_googletests(self):
        flag = "--gtest_filter=*Numbers*:Typed*-*Run*"
        self.assertEqual(run(FIXTURE, [flag, "--gtest_list_tests"]).stdout,
                         run(REFERENCE, [flag, "--gtest_list_tests"]).stdout)

    def test_tests_and_fixture_steps_run_in_googletests_order(self):
        for flags in ([], ["--gtest_also_run_disabled_tests"], ["--gtest_filter=Shared.*"]):
            with self.subTest(flags=flags):
                reference = run(REFERENCE, flags).stdout.decode()
                ran = run(FIXTURE, [*flags, "--no-capture"])
                output = ran.stdout.decode()
                self.assertEqual(steps(output), steps(reference))
                self.assertEqual(run_names(output),
                                 re.findall(r"^\[ RUN      \] (\S+)$", reference, re.M))

    def test_in_parallel_a_suite_is_set_up_once_and_torn_down_after_its_last_test(self):
        for _ in range(5):
            ran = run(FIXTURE, ["--gtest_filter=Shared.*:*Numbers*", "--test-threads", "4",
                                    "--no-capture"])
            self.assertEqual(ran.status, 0)
            shared = [what for what, test in steps(ran.stdout.decode())
                      if what.startswith("suite-") or test.startswith("Shared.")]
            self.assertEqual(shared[0], "suite-set-up")
            self.assertEqual(shared[-1], "suite-tear-down")
            self.assertEqual(sorted(shared[1:-1]), ["body", "body", "set-up", "set-up",
                                                    "tear-down", "tear-down"])

    def test_failures_in_the_body_and_in_set_up_end_as_googletests(self):
        ran = run(FIXTURE, ["--gtest_filter=Fail*"])
        self.assertEqual(ran.status, 101)
        output = ran.stdout.decode()
        self.assertEqual(steps(output), [("set-up", "Fails.FatalInBody"),
                                         ("tear-down", "Fails.FatalInBody"),
                                         ("set-up", "FailsInSetUp.BodySkipped"),
                                         ("tear-down", "FailsInSetUp.BodySkipped")])
        self.assertIn("test result: FAILED. 0 passed; 2 failed; 0 ignored; 0 measured; "
                      "41 filtered out", output)

    def test_disabled_tests_are_ignored_with_their_names(self):
        output = run(FIXTURE, ["--gtest_filter=*DISABLED_*"]).stdout.decode()
        self.assertIn("test DISABLED_Suite.Off ... ignored\n", output)
        self.assertIn("test Zeta.DISABLED_Later ... ignored\n", output)
        self.assertIn("0 passed; 0 failed; 2 ignored", output)


class Flags(unittest.TestCase):
    def test_an_unknown_flag_is_an_error_naming_it(self):
        checked_run(self, FIXTURE, ["--gtest_bogus=1"], status=101, stdout=b"",
                        stderr=b"error: unknown GoogleTest flag `--gtest_bogus=1`\n")

    def test_flags_that_change_nothing_are_accepted(self):
        flags = ["--gtest_catch_exceptions=0", "--gtest_break_on_failure", "--gtest_print_time=1",
                 "--gtest_death_test_style=threadsafe", "--gtest_stack_trace_depth=10",
                 "--gtest_repeat=1", "--gtest_filter=Alpha.*"]
        ran = run(FIXTURE, flags)
        self.assertEqual(ran.status, 0, ran.stderr)
        self.assertEqual(run_names(ran.stdout.decode()), ["Alpha.First"])

    def test_values_that_do_not_fit_are_errors(self):
        for flag in ("--gtest_repeat=2x", "--gtest_color=purple", "--gtest_output=yaml",
                     "--gtest_random_seed=x"):
            with self.subTest(flag=flag):
                ran = run(FIXTURE, [flag])
                self.assertEqual(ran.status, 101)
                self.assertRegex(ran.stderr.decode(), rf"^error: `{re.escape(flag)}`: .+\n$")

    def test_the_filter_comes_from_the_environment_unless_given(self):
        env = {"GTEST_FILTER": "Beta.*"}
        self.assertEqual(run_names(run(FIXTURE, env=env).stdout.decode()), ["Beta.Last"])
        ran = run(FIXTURE, ["--gtest_filter=Alpha.*"], env=env)
        self.assertEqual(run_names(ran.stdout.decode()), ["Alpha.First"])

    def test_the_xml_output_is_the_junit_document_with_suites_as_classes(self):
        with tempfile.TemporaryDirectory() as directory:
            for flag, path in ((f"--gtest_output=xml:{directory}/out.xml", "out.xml"),
                               (f"--gtest_output=xml:{directory}/", f"{FIXTURE}.xml")):
                with self.subTest(flag=flag):
                    ran = run(FIXTURE, [flag, "--gtest_filter=Shared.*:Listed/Numbers.*"])
                    self.assertEqual(ran.status, 0)
                    cases = ElementTree.parse(os.path.join(directory, path)).iter("testcase")
                    self.assertEqual(
                        [(case.get("classname"), case.get("name")) for case in cases],
                        [("Shared", "One"), ("Shared", "Two"), ("Listed/Numbers", "Walk/0"),
                         ("Listed/Numbers", "Walk/1"), ("Listed/Numbers", "Run/0"),
                         ("Listed/Numbers", "Run/1")])

    def test_the_xml_output_makes_the_missing_folders_as_googletest_does(self):
        def files_made(program, flag):
            with tempfile.TemporaryDirectory() as directory:
                ran = e2e.run(program, [flag.format(directory), "--gtest_filter=Shared.*"])
                self.assertEqual(ran.status, 0, ran.stderr)
                return sorted(os.path.relpath(os.path.join(folder, name), directory)
                              for folder, _, names in os.walk(directory) for name in names)

        for flag, made in (("--gtest_output=xml:{}/out/a/b/", "out/a/b/{}.xml"),
                           ("--gtest_output=xml:{}/out/c/d/report.xml", "out/c/d/report.xml"),
                           ("--gtest_output=xml:{}/out/e/f", "out/e/f")):
            with self.subTest(flag=flag):
                self.assertEqual(files_made(REFERENCE, flag), [made.format(REFERENCE)])
                self.assertEqual(files_made(FIXTURE, flag), [made.format(FIXTURE)])

    def test_googletests_shard_variables_shard_the_run(self):
        names = []
        for index in range(3):
            env = {"GTEST_TOTAL_SHARDS": "3", "GTEST_SHARD_INDEX": str(index)}
            ran = run(FIXTURE, ["--gtest_filter=*Numbers*"], env=env)
            self.assertEqual(ran.status, 0)
            names += run_names(ran.stdout.decode())
        everything = run_names(run(FIXTURE, ["--gtest_filter=*Numbers*"]).stdout.decode())
        self.assertEqual(sorted(names), sorted(everything))
        self.assertEqual(len(everything), 12)

    def test_shuffle_and_fail_fast_reach_the_runner(self):
        shuffled = run(FIXTURE, ["--gtest_shuffle", "--gtest_random_seed=7",
                                     "--gtest_filter=*Numbers*"])
        self.assertEqual(shuffled.status, 0)
        self.assertIn(b"shuffle seed: 7", shuffled.stdout)
        self.assertEqual(sorted(run_names(shuffled.stdout.decode())),
                         sorted(run_names(run(FIXTURE, ["--gtest_filter=*Numbers*"])
                                          .stdout.decode())))
        stopped = run(FIXTURE, ["--gtest_fail_fast", "--gtest_filter=Fail*"])
        self.assertEqual(stopped.status, 101)
        self.assertEqual(run_names(stopped.stdout.decode()), ["Fails.FatalInBody"])

    def test_a_boolean_flag_is_false_when_its_value_starts_with_0_f_or_F(self):
        # GoogleTest is the measure: the same tests run for each value, and disabled tests run
        # exactly when the flag reads true.
        for value, disabled_run in (("0", False), ("00", False), ("false", False),
                                    ("False", False), ("f", False), ("F", False), ("1", True),
                                    ("true", True), ("yes", True), ("x", True), ("", True)):
            with self.subTest(value=value):
                flags = ["--gtest_filter=*DISABLED_*:Alpha.*",
                         f"--gtest_also_run_disabled_tests={value}"]
                ran = run(FIXTURE, flags)
                self.assertEqual(ran.status, 0, ran.stderr)
                names = run_names(ran.stdout.decode())
                self.assertEqual(names, re.findall(r"^\[ RUN      \] (\S+)$",
                                                   run(REFERENCE, flags).stdout.decode(), re.M))
                self.assertEqual(names, ["Zeta.DISABLED_Later", "Alpha.First", "DISABLED_Suite.Off"]
                                 if disabled_run else ["Alpha.First"])

    def test_a_false_shuffle_flag_keeps_the_order(self):
        in_order = run_names(run(FIXTURE, ["--gtest_filter=*Numbers*"]).stdout.decode())
        for value, shuffled in (("0", False), ("false", False), ("F", False), ("1", True),
                                ("true", True)):
            with self.subTest(value=value):
                flags = ["--gtest_filter=*Numbers*", f"--gtest_shuffle={value}",
                         "--gtest_random_seed=7"]
                ran = run(FIXTURE, flags)
                self.assertEqual(ran.status, 0, ran.stderr)
                reference = run(REFERENCE, flags).stdout
                self.assertEqual(b"Randomizing tests' orders" in reference, shuffled)
                self.assertEqual(b"shuffle seed: 7" in ran.stdout, shuffled)
                names = run_names(ran.stdout.decode())
                self.assertEqual(sorted(names), sorted(in_order))
                if not shuffled:
                    self.assertEqual(names, in_order)

    def test_a_question_mark_in_the_filter_matches_exactly_one_character(self):
        for pattern, selected in (("Alph?.First", ["Alpha.First"]),
                                  ("?lpha.*", ["Alpha.First"]),
                                  ("Alpha.Fir?t:Beta.?ast", ["Alpha.First", "Beta.Last"]),
                                  ("Alpha.Firs??", []), ("Alpha.First?", []),
                                  ("Alpha?First", ["Alpha.First"])):
            with self.subTest(pattern=pattern):
                flag = f"--gtest_filter={pattern}"
                ran = run(FIXTURE, [flag])
                self.assertEqual(ran.status, 0, ran.stderr)
                self.assertEqual(run_names(ran.stdout.decode()), selected)
                self.assertEqual(re.findall(r"^\[ RUN      \] (\S+)$",
                                            run(REFERENCE, [flag]).stdout.decode(), re.M),
                                 selected)

    def test_the_help_is_the_layers_own(self):
        ran = run(FIXTURE, ["--help"])
        self.assertEqual((ran.status, ran.stderr), (0, b""))
        program = os.path.join(e2e.BIN_DIR, FIXTURE)
        self.assertTrue(ran.stdout.decode().startswith(
            f"Usage: {program} [OPTIONS] [FILTERS...]\n\n"
            "This program contains tests written using Google Test."))
        self.assertIn(b"--gtest_filter=", ran.stdout)


if __name__ == "__main__":
    unittest.main()
