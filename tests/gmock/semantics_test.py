"""The layer's GoogleMock against GoogleMock: one source built against each, the same tests, the
same results and, for each failure, the same place and text (addresses made equal)."""

import os
import re
import unittest

import e2e

# Their mocks leak on purpose: the statuses are the layer's leak check's.
e2e.leave_leaks_to_the_programs()

FIXTURE = "gmock_semantics_fixture"
REFERENCE = "gmock_semantics_reference"

_ADDRESS = re.compile(r"0x[0-9a-f]+")
_TYPE_NOTE = re.compile(r" \(of type [^)]*\)")
_GTEST_FAILURE = re.compile(r"^(.+?)(?::(\d+))?: Failure$")
_GTEST_BOUNDARY = re.compile(r"^\[ .*\]|^GMOCK WARNING:$")
_RUNNER_SECTION = re.compile(r"^---- (\S+) stdout ----$")
_RUNNER_FAILURE = re.compile(r"^thread '[^']*' \(\d+\) failed a check at (.+?)(?::(\d+))?(?::\d+)?:$")


def _finish(failures):
    return {name: [(file, row, _ADDRESS.sub("0x@", "\n".join(lines).strip("\n")))
                   for file, row, lines in found]
            for name, found in failures.items() if found}


def gmock_failures(output):
    """Per test, the (file, line, message) of each failure GoogleMock printed."""
    failures, test, current = {}, None, None
    for line in output.splitlines():
        run = re.match(r"^\[ RUN      \] (\S+)$", line)
        if run:
            test, current = run.group(1), None
            failures[test] = []
            continue
        found = _GTEST_FAILURE.match(line)
        if found and test is not None:
            current = [found.group(1), int(found.group(2) or 0), []]
            failures[test].append(current)
        elif _GTEST_BOUNDARY.match(line) or line == "":
            # A warning or the test's end closes the failure; an empty line inside one stays.
            if line == "" and current is not None:
                current[2].append(line)
            else:
                current = None
        elif current is not None:
            current[2].append(line)
    return _finish(failures)


def runner_failures(output):
    """Per failed test, the (file, line, message) of each report in its captured output."""
    failures, test, current = {}, None, None
    for line in output.splitlines():
        section = _RUNNER_SECTION.match(line)
        if section:
            test, current = section.group(1), None
            failures[test] = []
            continue
        if test is None:
            continue
        if line == "failures:":
            break
        found = _RUNNER_FAILURE.match(line)
        if found:
            current = [found.group(1), int(found.group(2) or 0), []]
            failures[test].append(current)
        elif line == "GMOCK WARNING:":
            current = None
        elif current is not None:
            current[2].append(line)
    return _finish(failures)


class AgainstGoogleMock(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reference = e2e.run(REFERENCE, ["--gtest_color=no"])
        cls.fixture = e2e.run(FIXTURE, ["--format", "pretty"])

    def test_the_same_tests_pass_and_fail(self):
        reference = self.reference.stdout.decode()
        passed = re.findall(r"^\[       OK \] (\S+) ", reference, re.M)
        failed = re.findall(r"^\[  FAILED  \] (\S+) \(", reference, re.M)
        ran = dict(re.findall(r"^test (\S+) \.\.\. (\w+)$", self.fixture.stdout.decode(), re.M))
        self.assertGreater(len(passed), 10)
        self.assertGreater(len(failed), 20)
        self.assertEqual(sorted(ran), sorted(passed + failed))
        self.assertEqual(sorted(name for name, result in ran.items() if result == "ok"),
                         sorted(passed))
        self.assertEqual(self.reference.status, 1)
        self.assertEqual(self.fixture.status, 101)

    def test_every_failure_reads_as_googlemocks(self):
        expected = gmock_failures(self.reference.stdout.decode())
        self.assertGreater(sum(len(each) for each in expected.values()), 40)
        found = runner_failures(self.fixture.stdout.decode())
        self.assertEqual(sorted(found), sorted(expected))
        for test in expected:
            with self.subTest(test=test):
                self.assertEqual(found[test], expected[test])

    @unittest.skipIf("undefined" in os.environ.get("PROJECT_SANITIZER", ""),
                     "UndefinedBehaviorSanitizer checks each virtual call of the layer against "
                     "the object's type information, which a class compiled without RTTI lacks")
    def test_without_exceptions_and_rtti_only_the_type_names_differ(self):
        # Without RTTI a type's name comes from the compiler's signatures, which spell some
        # types shorter: a "(of type T)" may then show where it did not.
        def without_types(failures):
            return {test: [(file, row, _TYPE_NOTE.sub("", text)) for file, row, text in found]
                    for test, found in failures.items()}

        plain = e2e.run("gmock_semantics_plain", ["--format", "pretty"])
        self.assertEqual(plain.status, 101)
        self.assertEqual(without_types(runner_failures(plain.stdout.decode())),
                         without_types(gmock_failures(self.reference.stdout.decode())))


class Flags(unittest.TestCase):
    """--gmock_verbose and --gmock_default_mock_behavior, on the uninteresting call of a plain
    mock in Mocks.FailVerifyAndClear."""

    def section(self, *flags):
        done = e2e.run(FIXTURE, ["--format", "pretty", "--gtest_filter=Mocks.FailVerifyAndClear",
                                 *flags])
        self.assertEqual(done.status, 101)
        return done.stdout.decode()

    def test_the_warning_shows_unless_verbose_is_error(self):
        for flags, shown in (([], True), (["--gmock_verbose=warning"], True),
                             (["--gmock_verbose=info"], True), (["--gmock_verbose=error"], False)):
            with self.subTest(flags=flags):
                output = self.section(*flags)
                self.assertEqual("GMOCK WARNING:\nUninteresting mock function call" in output, shown)
                self.assertIn("Actual function call count doesn't match", output)

    def test_the_default_behaviour_makes_plain_mocks_nice_or_strict(self):
        strict = self.section("--gmock_default_mock_behavior=2")
        self.assertEqual(len(runner_failures(strict)["Mocks.FailVerifyAndClear"]), 2)
        self.assertIn("failed a check at unknown file:\nUninteresting mock function call - "
                      "returning default value.\n    Function call: size()\n", strict)
        nice = self.section("--gmock_default_mock_behavior=0")
        self.assertEqual(len(runner_failures(nice)["Mocks.FailVerifyAndClear"]), 1)
        self.assertNotIn("Uninteresting", nice)


if __name__ == "__main__":
    unittest.main()
