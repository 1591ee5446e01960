"""The runner's command line and environment settings, as a user meets them."""

import os
import re
import unittest

import e2e

FIXTURE = "runner_fixture"
HELP_FIXTURE = os.path.join(os.path.dirname(__file__), "expected_help.txt")
NOTE = e2e.BACKTRACE_NOTE
GATE_TAIL = " is only accepted on a development build of the toolchain with -Z unstable-options"
_OPTIONS_LOCATION = re.compile(rb" panicked at runner/options/[a-z_]+\.cpp:\d+:\d+:\n")


def main_thread_panic(message: bytes) -> bytes:
    return b"\nthread 'main' ({id}) panicked at {location}:\n" + message + b"\n" + NOTE


def normalized_panic(stderr: bytes) -> bytes:
    return _OPTIONS_LOCATION.sub(b" panicked at {location}:\n", e2e.normalize(stderr))


class Help(unittest.TestCase):
    def test_help_goes_to_stdout_with_status_0(self):
        with open(HELP_FIXTURE, "rb") as fixture:
            expected = fixture.read()
        program = os.path.join(e2e.BIN_DIR, FIXTURE)
        expected = expected.replace(b"Usage: prog ", b"Usage: " + program.encode() + b" ", 1)
        for args in (["-h"], ["--help"], ["-h", "--format", "json"], ["--test-threads", "0", "-h"]):
            with self.subTest(args=args):
                done = e2e.run(program, args, env={"RUNNER_TEST_THREADS": "abc"})
                self.assertEqual(done.status, 0)
                self.assertEqual(done.stdout, expected)
                self.assertEqual(done.stderr, b"")


class OptionErrors(unittest.TestCase):
    CASES = [
        (["--help", "--bogus"], {}, "Unrecognized option: 'bogus'"),
        (["-q", "--quiet"], {}, "Option 'quiet' given more than once"),
        (["--test-threads"], {}, "Argument to option 'test-threads' missing"),
        (["--list=1"], {}, "Option 'list' does not take an argument"),
        (["--test-threads", "0"], {}, "argument for --test-threads must not be 0"),
        (["--test-threads", "--list"], {},
         "argument for --test-threads must be a number > 0 (error: invalid digit found in string)"),
        (["--color=sometimes"], {}, "argument for --color must be auto, always, or never (was sometimes)"),
        (["--format", "json"], {}, 'The "json" format' + GATE_TAIL),
        (["-Z", "unstable-options", "--list"], {},
         "the option `Z` is only accepted on a development build of the toolchain"),
        (["-Z", "stable", "--list"], {"RUNNER_UNSTABLE": ""}, "Unrecognized option to `Z`"),
        (["--include-ignored", "--ignored", "-Z", "unstable-options"], {"RUNNER_UNSTABLE": ""},
         "the options --include-ignored and --ignored are mutually exclusive"),
    ]

    def test_one_error_line_and_status_101(self):
        for args, env, text in self.CASES:
            with self.subTest(args=args):
                e2e.checked_run(self, FIXTURE, args, env=env, status=101, stdout=b"",
                                stderr=b"error: " + text.encode() + b"\n")


class FatalSettings(unittest.TestCase):
    CASES = [
        ([], {"RUNNER_TEST_THREADS": "abc"},
         b"invalid value `abc` for RUNNER_TEST_THREADS: it should be a positive integer"),
        (["-Z", "unstable-options", "--exact", "passes"],
         {"RUNNER_UNSTABLE": "", "RUNNER_SHUFFLE_SEED": "x"},
         b"invalid value `x` for RUNNER_SHUFFLE_SEED: it should be a number"),
        (["-Z", "unstable-options", "--report-time", "--list"],
         {"RUNNER_UNSTABLE": "1", "RUNNER_TEST_TIME_INTEGRATION": "1,2,3"},
         b"Duration value in variable RUNNER_TEST_TIME_INTEGRATION is expected to be a number, but got 2,3"),
        (["--list", b"a\xffb"], {}, b'argument is not valid Unicode: "a\xef\xbf\xbdb"'),
    ]

    def test_panic_report_of_main_and_status_101(self):
        for args, env, message in self.CASES:
            with self.subTest(args=args, env=env):
                done = e2e.run(FIXTURE, args, env=env)
                self.assertEqual(done.status, 101)
                self.assertEqual(done.stdout, b"")
                self.assertEqual(normalized_panic(done.stderr), main_thread_panic(message))


class VariablesReadOnlyWhenTheyMatter(unittest.TestCase):
    def test_bad_values_do_not_matter_where_they_are_not_read(self):
        cases = [
            (["--list", "--exact", "passes"], {"RUNNER_TEST_THREADS": "abc"}),
            (["--test-threads", "1", "--exact", "passes"], {"RUNNER_TEST_THREADS": "abc"}),
            (["--exact", "passes"], {"RUNNER_SHUFFLE_SEED": "x", "RUNNER_TEST_TIME_UNIT": "x"}),
            (["-Z", "unstable-options", "--shuffle-seed", "3", "--exact", "passes"],
             {"RUNNER_UNSTABLE": "", "RUNNER_SHUFFLE_SEED": "x"}),
        ]
        for args, env in cases:
            with self.subTest(args=args, env=env):
                done = e2e.run(FIXTURE, args, env=env)
                self.assertEqual(done.stderr, b"")
                self.assertEqual(done.status, 0)
                self.assertIn(b"passes", done.stdout)


class LogfileWarning(unittest.TestCase):
    def test_warning_without_line_feed_before_the_listing(self):
        log = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"options_e2e_{os.getpid()}.log")
        try:
            done = e2e.run(FIXTURE, ["--list", "--exact", "passes", "--logfile", log])
        finally:
            if os.path.exists(log):
                os.remove(log)
        self.assertEqual(done.status, 0)
        self.assertTrue(done.stdout.startswith(b"warning: `--logfile` is deprecatedpasses: test\n"),
                        done.stdout)


if __name__ == "__main__":
    unittest.main()
