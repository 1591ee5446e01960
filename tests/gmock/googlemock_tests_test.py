"""GoogleMock's own tests, compiled unchanged from Debian's folder against the layer: the same
tests as against GoogleMock, and every one passes."""

import re
import unittest

import e2e


def listed(output):
    """The "Suite.Test" names of GoogleTest's listing."""
    names, suite = [], None
    for line in output.splitlines():
        if not line.startswith(" "):
            suite = line.split("#")[0].strip()
        else:
            names.append(suite + line.split("#")[0].strip())
    return names


class GoogleMocksOwnTests(unittest.TestCase):
    def check(self, program, tests_at_least=30):
        reference = e2e.run(f"{program}_reference", ["--gtest_list_tests"])
        fixture = e2e.run(f"{program}_fixture", ["--gtest_list_tests"])
        names = listed(reference.stdout.decode())
        self.assertGreaterEqual(len(names), tests_at_least)
        self.assertEqual(listed(fixture.stdout.decode()), names)
        done = e2e.run(f"{program}_fixture", ["--format", "pretty"])
        output = done.stdout.decode()
        self.assertEqual(done.status, 0, output[-3000:])
        passed = re.findall(r"^test (\S+) \.\.\. ok$", output, re.M)
        self.assertEqual(sorted(passed), sorted(names))
        self.assertEqual(e2e.run(f"{program}_reference").status, 0)

    def test_the_link_test(self):
        self.check("gmock_link")

    def test_the_mock_methods_test(self):
        self.check("gmock_function_mocker")

    def test_the_cardinalities_test(self):
        self.check("gmock_cardinalities", 27)


if __name__ == "__main__":
    unittest.main()
