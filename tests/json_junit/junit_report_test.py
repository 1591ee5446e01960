"""The JUnit document of the program and of the fixtures, read whole by a strict parser and
queried by XPath through libxml2 (xmllint)."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

import e2e
from persistence_program import NAMES, PROGRAM

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "run"))
import fixture_report  # noqa: E402  (the run fixture's table and panic reports)

GATE = {"RUNNER_UNSTABLE": ""}
JUNIT = ["-Z", "unstable-options", "--format", "junit"]
DECLARATION = b'<?xml version="1.0" encoding="UTF-8"?>'
SUITE = (b'<testsuite name="test" package="test" id="0" errors="0" failures="%d" tests="%d" '
         b'skipped="%d" >')
CLOSING = b"<system-out/><system-err/></testsuite></testsuites>\n"
_THREAD_ID = re.compile(r"' \(\d+\) panicked at")


class Document:
    """A JUnit document as written, read whole by a strict parser and one line, queried by
    XPath (libxml2)."""

    def __init__(self, test, data):
        self.data = data
        test.assertTrue(data.startswith(DECLARATION + b"<testsuites>"), data)
        test.assertEqual(data.count(b"\n"), 1, data)
        test.assertTrue(data.endswith(CLOSING), data)
        handle, self.path = tempfile.mkstemp(suffix=".xml")
        with os.fdopen(handle, "wb") as file:
            file.write(data)
        test.addCleanup(os.remove, self.path)
        e2e.xml_root(test, data)

    def query(self, expression):
        done = subprocess.run(["xmllint", "--xpath", expression, self.path], capture_output=True)
        if done.returncode == 10:  # an empty node set
            return ""
        assert done.returncode == 0, done.stderr
        text = done.stdout.decode("utf-8")
        return text[:-1] if text.endswith("\n") else text

    def number(self, expression):
        return int(float(self.query(expression)))

    def case(self, name, expression):
        return self.query(f'{expression.replace("CASE", f"//testcase[@name={name!r}]")}')

    def output(self, name):
        return _THREAD_ID.sub("' ({id}) panicked at", self.case(name, "string(CASE/system-out)"))


def run_junit(test, program, *args, status, env=None):
    done = e2e.run(program, [*JUNIT, *args], env={**GATE, **(env or {})})
    test.assertEqual(done.status, status, done.stderr)
    return Document(test, done.stdout)


class ProgramReport(unittest.TestCase):
    def test_passing_run_is_one_line_of_self_closed_testcases(self):
        done = e2e.run(PROGRAM, JUNIT, env=GATE)
        self.assertEqual(done.status, 0, done.stderr)
        cases = b"".join(b'<testcase classname="integration" name="%s" time="0"/>' % name.encode()
                         for name in NAMES)
        # Outcomes arrive in any order from several threads; the set of testcases is fixed.
        pieces = re.findall(rb"<testcase [^>]*/>", done.stdout)
        self.assertEqual(sorted(pieces), sorted(re.findall(rb"<testcase [^>]*/>", cases)))
        self.assertEqual(done.stdout, DECLARATION + b"<testsuites>" + SUITE % (0, 8, 0)
                         + b"".join(pieces) + CLOSING)
        document = Document(self, done.stdout)
        self.assertEqual(document.number("count(//testsuite/testcase)"), 8)
        self.assertEqual(document.number("count(//testcase[@classname='integration'])"), 8)

    def test_measured_times_are_plain_seconds(self):
        document = run_junit(self, PROGRAM, "--report-time", "--test-threads", "1", status=0)
        for name in NAMES:
            time = document.case(name, "string(CASE/@time)")
            self.assertRegex(time, r"^\d+(\.\d+)?$")
            self.assertLess(float(time), 60)

    def test_filtered_tests_are_counted_nowhere(self):
        document = run_junit(self, PROGRAM, "deactivate_item", status=0)
        self.assertEqual(document.query("string(//testsuite/@tests)"), "1")
        self.assertEqual(document.query("string(//testsuite/@skipped)"), "0")
        self.assertEqual(document.number("count(//testcase)"), 1)

    def test_junit_without_the_gate_is_refused(self):
        e2e.checked_run(self, PROGRAM, ["--format", "junit"], status=101, stdout=b"",
                        stderr=b'error: The "junit" format is only accepted on a development '
                               b'build of the toolchain with -Z unstable-options\n')

    def test_listing_uses_the_pretty_listing(self):
        e2e.checked_run(self, PROGRAM, [*JUNIT, "--list"], env=GATE, status=0, stderr=None,
                        stdout=b"".join(b"%s: test\n" % name.encode() for name in NAMES)
                        + b"\n8 tests, 0 benchmarks\n")


class FixtureReport(unittest.TestCase):
    def test_outcomes_counts_failures_and_output(self):
        document = run_junit(self, "runner_fixture", "--test-threads", "1", status=101)
        self.assertIn(SUITE % (6, 13, 2), document.data)
        ran = [name for name, _, word in fixture_report.TESTS if not word.startswith("ignored")]
        self.assertEqual(document.query("//testcase/@name"),
                         "\n".join(f' name="{name}"' for name in ran))
        self.assertEqual(document.number("count(//testcase[@classname='integration'])"), 11)
        self.assertEqual(document.number("count(//testcase[@time='0'])"), 11)
        failed = {name for name, _, word in fixture_report.TESTS if word == "FAILED"}
        self.assertEqual(set(document.query("//testcase[failure]/@name").split()),
                         {f'name="{name}"' for name in failed})
        self.assertEqual(document.number("count(//failure[@type='assert'])"), 6)
        # Passing tests are self-closed: no output without --show-output.
        self.assertEqual(document.number("count(//testcase[not(failure)]/*)"), 0)
        self.assertIn(b'<testcase classname="integration" name="passes" time="0"/>', document.data)

        report = fixture_report.panic_report
        self.assertEqual(document.output("fails_by_panic"),
                         (report("fails_by_panic", "the answer was wrong")
                          + fixture_report.NOTE).decode())
        self.assertEqual(document.case("fails_with_returned_text", "count(CASE/system-out)"), "0")
        self.assertEqual(document.case("should_panic_expected_mismatch", "string(CASE/failure/@message)"),
                         'panic did not contain expected string\n'
                         '      panic message: "a boom happened"\n'
                         ' expected substring: "other"')
        self.assertEqual(document.output("should_panic_expected_mismatch"),
                         report("should_panic_expected_mismatch", "a boom happened").decode())
        self.assertEqual(document.case("should_panic_without_panic", "string(CASE/failure/@message)"),
                         "test did not panic as expected at "
                         + fixture_report.test_position("should_panic_without_panic"))
        self.assertIn(b'<failure message="expected panic with string value,&#xA; found non-string '
                      b'value: `int`&#xA;     expected substring: &quot;text&quot;" type="assert"/>',
                      document.data)
        self.assertEqual(document.output("thread_panics_after_printing"),
                         "helper is about to fail\n"
                         + report("helper", "helper thread failed").decode()
                         + report("thread_panics_after_printing",
                                  "the helper thread panicked").decode())
        self.assertIn(b"<system-out><![CDATA[]]>&#xA;<![CDATA[thread 'fails_by_panic' (",
                      document.data)

    def test_show_output_opens_passing_testcases_that_printed(self):
        document = run_junit(self, "runner_fixture", "--show-output", "--test-threads", "1",
                             status=101)
        self.assertEqual(document.output("prints_then_passes"), "to stdout\nto stderr\n")
        self.assertIn(b'<testcase classname="integration" name="prints_then_passes" time="0">'
                      b"<system-out><![CDATA[to stdout]]>&#xA;<![CDATA[to stderr]]>&#xA;"
                      b"<![CDATA[]]></system-out></testcase>", document.data)
        self.assertIn(b'<testcase classname="integration" name="passes" time="0"/>', document.data)

    def test_ensure_time_fails_the_slow_test_as_timeout_without_output(self):
        document = e2e.until_settled(
            lambda: run_junit(self, "runner_fixture", "--ensure-time", "passes", "sleeps",
                              status=101, env={"RUNNER_TEST_TIME_INTEGRATION": "1,20"}),
            lambda document: document.number("count(//testcase/failure)") == 1)
        self.assertIn(SUITE % (1, 4, 0), document.data)
        self.assertEqual(document.case("sleeps_30ms", "string(CASE/failure/@type)"), "timeout")
        self.assertEqual(document.case("sleeps_30ms", "count(CASE/*)"), "1")
        self.assertGreaterEqual(float(document.case("sleeps_30ms", "string(CASE/@time)")), 0.03)
        for name in ("passes", "prints_then_passes", "should_panic_passes"):
            self.assertRegex(document.case(name, "string(CASE/@time)"), r"^0\.\d+$")


class HardOutputReport(unittest.TestCase):
    def test_markup_control_bytes_and_invalid_utf8_keep_the_document_well_formed(self):
        document = run_junit(self, "json_junit_fixture", "--show-output", "--test-threads", "1",
                             status=101)
        self.assertIn(SUITE % (1, 4, 1), document.data)
        self.assertEqual(document.output("prints_markup_then_passes"),
                         "\n]]> ends, <?pi?> starts\ntab\tand \ufffd[1m escape")
        self.assertIn(b"<![CDATA[]]>&#xA;<![CDATA[]]]]><![CDATA[> ends, <]]><![CDATA[?pi?> starts"
                      b"]]>&#xA;<![CDATA[tab\tand \xef\xbf\xbd[1m escape]]>", document.data)
        self.assertEqual(document.output("prints_cdata_opener_then_passes"),
                         "opens <![CDATA[\nand\n\n\ncloses\n")
        output = document.output("fails_after_invalid_utf8")
        self.assertTrue(output.startswith("bad \ufffd\ufffd bytes, then \u00e9\n\nthread "
                                          "'fails_after_invalid_utf8' ({id}) panicked at "), output)
        self.assertTrue(output.endswith(':\nafter "bad" bytes\n' + fixture_report.NOTE.decode()))
        self.assertEqual(document.number("count(//testcase[@name='ignored_with_markup'])"), 0)


if __name__ == "__main__":
    unittest.main()
