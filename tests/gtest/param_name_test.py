"""A value-parameterized test's generated name against GoogleTest's: a valid one lists and runs
as in GoogleTest; one that GoogleTest refuses (empty, spaces, control bytes, NUL, bytes outside
ASCII, valid UTF-8 or not) ends the layer's program at registration with GoogleTest's reason."""

import re
import unittest

import e2e

FIXTURE = "gtest_param_name_fixture"
REFERENCE = "gtest_param_name_reference"
# The fixture's names after the valid one: each is refused.
REFUSED_CASES = range(1, 10)


class ParamNames(unittest.TestCase):
    def test_a_valid_name_lists_and_runs_as_in_googletest(self):
        # GoogleTest's main says where it comes from first.
        expected = re.sub(rb"^Running main\(\) from .*\n", b"",
                          e2e.run(REFERENCE, ["--gtest_list_tests"]).stdout)
        listed = e2e.run(FIXTURE, ["--gtest_list_tests"])
        self.assertEqual((listed.status, listed.stdout), (0, expected))
        self.assertIn(b"  Runs/Plain_name9  # GetParam() = 1\n", listed.stdout)
        ran = e2e.run(FIXTURE, ["--format", "pretty"])
        self.assertEqual(ran.status, 0, ran.stderr)
        self.assertIn(b"\ntest Chosen/Named.Runs/Plain_name9 ... ok\n", ran.stdout)

    def test_a_refused_name_ends_the_program_with_googletests_reason(self):
        for case in REFUSED_CASES:
            env = {"PARAM_NAME_CASE": str(case)}
            reference = e2e.run(REFERENCE, env=env)
            found = re.search(rb"Condition IsValidParamName\(param_name\) failed\. ([^\n]*)\n",
                              reference.stderr)
            self.assertIsNotNone(found, reference.stderr)
            reason = found.group(1)
            self.assertRegex(reason, rb"^Parameterized test name '.*' is invalid, in "
                                     rb"\S*param_name_fixture\.cpp line \d+$")
            self.assertNotEqual(reference.status, 0)
            # Refused before anything is listed or run, whatever the program was asked to do.
            for args in ([], ["--gtest_list_tests"], ["--list"], ["--test-threads", "8"]):
                with self.subTest(case=case, args=args):
                    ran = e2e.run(FIXTURE, args, env=env)
                    self.assertEqual((ran.status, ran.stdout, ran.stderr),
                                     (101, b"", b"error: " + reason + b"\n"))


if __name__ == "__main__":
    unittest.main()
