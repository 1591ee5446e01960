"""Capture end to end: what tests write through C stdio lands in their own output, in order."""

import json
import os
import sys
import unittest
from xml.etree import ElementTree

import e2e

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "run"))
from fixture_report import NOTE, running, section, summary  # noqa: E402

FIXTURE = "capture_fixture"
SOURCE = "tests/capture/capture_fixture.cpp"
JSON = ["-Z", "unstable-options", "--format", "json"]
# The test that closes the standard streams runs alone: its close would race with the C stdio
# of tests running beside it.
NOT_THE_CLOSING_TEST = ["--skip", "a_test_closes"]
GATE = {"RUNNER_UNSTABLE": ""}


def panic_location(marker):
    """Where the fixture's call platform::panic(...) starting with `marker` reports itself."""
    return e2e.call_position(SOURCE, "platform::panic(" + marker, "platform::panic").decode()


C_STDIO_OUTPUT = (b"cout 1\nprintf 2\nputs 3\nfwrite 4\nstderr 5\ncerr 6\nhelper printf 7\n8\n"
                  + f"\nthread 'c_stdio_then_fails' ({{id}}) panicked at "
                    f"{panic_location(chr(34) + 'failed after C stdio')}:\n"
                    "failed after C stdio\n".encode())


def run(*args, env=None):
    done = e2e.run(FIXTURE, list(args), env=env)
    return done.status, e2e.normalize(done.stdout), e2e.normalize(done.stderr)


class CStdioCapture(unittest.TestCase):
    def test_failure_section_holds_the_c_stdio_output_in_order(self):
        lines = [b"test c_stdio_then_fails ... FAILED\n", b"test c_stdio_then_passes ... ok\n"]
        rest = (section(b"failures", [("c_stdio_then_fails", C_STDIO_OUTPUT + NOTE)])
                + summary(1, 1, 0, filtered_out=2))
        for threads in ("1", "4"):
            status, out, err = run("--test-threads", threads, "c_stdio")
            self.assertEqual((status, err), (101, b""), threads)
            head = running(2)
            self.assertTrue(out.startswith(head) and out.endswith(rest), (threads, out))
            # With four threads the passing test may finish first.
            results = out[len(head):len(out) - len(rest)]
            self.assertEqual(sorted(results.splitlines(keepends=True)), lines, threads)

    def test_show_output_shows_the_printf_of_a_passing_test(self):
        status, out, _ = run("--show-output", "c_stdio_then_passes")
        self.assertEqual(status, 0)
        self.assertIn(b"\n---- c_stdio_then_passes stdout ----\nprintf of a passing test\n\n", out)

    def test_json_stdout_member_holds_the_c_stdio_output(self):
        status, out, err = run(*JSON, "c_stdio_then_fails", env=GATE)
        self.assertEqual((status, err), (101, b""))
        results = [json.loads(line) for line in out.decode().splitlines()]
        failed = [line for line in results
                  if line["type"] == "test" and line["event"] == "failed"]
        self.assertEqual(len(failed), 1)
        self.assertEqual(failed[0]["stdout"].encode(), C_STDIO_OUTPUT + NOTE)

    def test_without_capture_c_stdio_reaches_the_descriptors_in_order(self):
        # In a pipe glibc buffers stdout in full; the runner flushes it before each of its own
        # writes, so printf lines stay where they were written, beside std::cout's.
        status, out, err = run("--no-capture", "--test-threads", "1", "c_stdio_then")
        self.assertEqual(status, 101)
        self.assertEqual(out, running(2)
                         + b"test c_stdio_then_fails ... cout 1\nprintf 2\nputs 3\nfwrite 4\n"
                           b"helper printf 7\n8\nFAILED\n"
                         + b"test c_stdio_then_passes ... printf of a passing test\nok\n"
                         + section(b"failures", [("c_stdio_then_fails", b"")])
                         + summary(1, 1, 0, filtered_out=2))
        self.assertEqual(err, b"stderr 5\ncerr 6\n" + C_STDIO_OUTPUT.split(b"8\n", 1)[1] + NOTE)


class ClosedStandardStreams(unittest.TestCase):
    def test_fclose_of_stdout_and_stderr_leaves_this_and_the_next_tests_output_captured(self):
        closing = (b"before the close\nprintf after the close\nstderr after the close\n"
                   b"puts after the second close\n"
                   + f"\nthread 'a_test_closes_stdout_and_stderr' ({{id}}) panicked at "
                     f"{panic_location(chr(34) + 'closed and still captured')}:\n"
                     "closed and still captured\n".encode() + NOTE)
        status, out, err = run("--test-threads", "1", "--show-output", "--exact",
                               "a_test_closes_stdout_and_stderr", "c_stdio_then_passes")
        self.assertEqual((status, err), (101, b""))
        self.assertEqual(out, running(2) + b"test a_test_closes_stdout_and_stderr ... FAILED\n"
                         b"test c_stdio_then_passes ... ok\n"
                         + section(b"successes", [("c_stdio_then_passes",
                                                   b"printf of a passing test\n")])
                         + section(b"failures", [("a_test_closes_stdout_and_stderr", closing)])
                         + summary(1, 1, 0, filtered_out=2))


class TextsThatAreNotUtf8(unittest.TestCase):
    def test_every_json_line_of_the_run_parses(self):
        for extra in ([], ["--show-output"], ["--test-threads", "1"]):
            status, out, err = run(*JSON, *extra, *NOT_THE_CLOSING_TEST, env=GATE)
            self.assertEqual((status, err), (101, b""), extra)
            # Strict decoding: one byte that is not UTF-8 fails the line.
            lines = [json.loads(line.decode("utf-8")) for line in out.split(b"\n")[:-1]]
            self.assertEqual(len(lines), 8, extra)
            result = next(line for line in lines
                          if line.get("name") == "panic_not_utf8" and line["event"] == "failed")
            self.assertEqual(result["message"],
                             'panic did not contain expected string\n'
                             '      panic message: "message \ufffd byte \ufffd("\n'
                             ' expected substring: "expected text"')
            self.assertTrue(result["stdout"].startswith("output \ufffd byte\n\nthread "), result)

    def test_junit_document_is_well_formed(self):
        status, out, err = run("-Z", "unstable-options", "--format", "junit",
                               *NOT_THE_CLOSING_TEST, env=GATE)
        self.assertEqual((status, err), (101, b""))
        suite = ElementTree.fromstring(out).find("testsuite")
        failure = next(case.find("failure") for case in suite.iter("testcase")
                       if case.get("name") == "panic_not_utf8")
        self.assertIn('panic message: "message \ufffd byte \ufffd("', failure.get("message"))


if __name__ == "__main__":
    unittest.main()
