"""Mocks of tests running side by side: each failure belongs to the test that made the call."""

import re
import unittest

import e2e


class SideBySide(unittest.TestCase):
    def test_each_failure_is_its_own_tests(self):
        done = e2e.run("gmock_parallel_fixture", ["--test-threads", "15", "--format", "pretty"])
        output = done.stdout.decode()
        self.assertEqual(done.status, 101)
        ran = dict(re.findall(r"^test Parallel\.Case(\d+) \.\.\. (\w+)$", output, re.M))
        self.assertEqual(sorted(ran), [str(n) for n in range(100, 300)])
        failed = sorted(n for n, result in ran.items() if result == "FAILED")
        self.assertEqual(failed, [str(n) for n in range(100, 300) if n % 10 == 7])
        sections = re.split(r"^---- Parallel\.Case(\d+) stdout ----$", output, flags=re.M)[1:]
        reported = {}
        for number, text in zip(sections[::2], sections[1::2]):
            reported[number] = re.findall(r"Function call: add\((\d+)\)", text)
        self.assertEqual(sorted(reported), failed)
        for number in failed:
            with self.subTest(test=number):
                self.assertEqual(reported[number], [str(int(number) + 1000)])

    def test_the_passing_tests_pass_together(self):
        done = e2e.run("gmock_parallel_fixture",
                       ["--test-threads", "15", "--format", "pretty", "--gtest_filter=*0:*5"])
        output = done.stdout.decode()
        self.assertEqual(done.status, 0, output[-2000:])
        self.assertEqual(len(re.findall(r"^test Parallel\.Case\d+ \.\.\. ok$", output, re.M)), 40)


if __name__ == "__main__":
    unittest.main()
