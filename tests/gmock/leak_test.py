"""Mocks never destroyed: reported at the end of the process as GoogleMock reports them, with
status 1, unless allowed or --gmock_catch_leaked_mocks=0; GoogleMock's own leak program too."""

import re
import unittest

import e2e

# Their mocks leak on purpose: the statuses are the layer's leak check's.
e2e.leave_leaks_to_the_programs()

_ADDRESS = re.compile(r"@0x[0-9a-f]+")


def leak_lines(output):
    return [_ADDRESS.sub("@0x@", line) for line in output.splitlines() if "ERROR: " in line]


class LeakedMocks(unittest.TestCase):
    def test_a_leaked_mock_is_reported_as_googlemock_reports_it(self):
        reference = e2e.run("gmock_leak_reference")
        fixture = e2e.run("gmock_leak_fixture", ["--format", "pretty"])
        expected = leak_lines(reference.stdout.decode())
        self.assertEqual(len(expected), 2)
        self.assertIn("(used in test Leak.ExpectCall)", expected[0])
        self.assertEqual(leak_lines(fixture.stdout.decode()), expected)
        self.assertEqual((fixture.status, reference.status), (1, 1))
        self.assertIn("test result: ok. 3 passed", fixture.stdout.decode())

    def test_the_flag_turns_the_check_off(self):
        for flag, status in (("--gmock_catch_leaked_mocks=0", 0),
                             ("--gmock_catch_leaked_mocks=false", 0),
                             ("--gmock_catch_leaked_mocks", 1),
                             ("--gmock_catch_leaked_mocks=1", 1)):
            with self.subTest(flag=flag):
                done = e2e.run("gmock_leak_fixture", ["--format", "pretty", flag])
                self.assertEqual(done.status, status)
                self.assertEqual(len(leak_lines(done.stdout.decode())), 2 * status)

    def test_googlemocks_leak_program_ends_with_a_failure_while_the_check_is_on(self):
        cases = (("*ExpectCall*", 1), ("*OnCall*", 1), ("*MultipleLeaked*", 2))
        for pattern, leaks in cases:
            for flags in ([], ["--gmock_catch_leaked_mocks"], ["--gmock_catch_leaked_mocks=1"]):
                with self.subTest(pattern=pattern, flags=flags):
                    done = e2e.run("gmock_leak_test_",
                                   ["--format", "pretty", f"--gtest_filter={pattern}", *flags])
                    self.assertEqual(done.status, 1)
                    found = [line for line in leak_lines(done.stdout.decode())
                             if "should be deleted" in line]
                    self.assertEqual(len(found), leaks)
            # Without the check the test's own exit(0) is what ends the run; on the runner an
            # exit while a test runs is that test's failure.
            done = e2e.run("gmock_leak_test_", ["--format", "pretty", f"--gtest_filter={pattern}",
                                                "--gmock_catch_leaked_mocks=0"])
            self.assertEqual(leak_lines(done.stdout.decode()), [])
            self.assertEqual(done.status, 101)
            self.assertIn(b"exited with status 0 while tests were running",
                          done.stdout + (done.stderr or b""))


if __name__ == "__main__":
    unittest.main()
