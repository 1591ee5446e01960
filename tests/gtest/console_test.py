"""GoogleTest's console report of a layer program, compared byte for byte with GoogleTest's own
built from the same source (with the times made equal), and the statuses of a layer program."""

import re
import unittest

import e2e

LAYER = "gtest_console_fixture"
REFERENCE = "gtest_console_reference"
# Everything but the one test that ends the process when asked to.
NOT_HARD = "--gtest_filter=-Hard.*"
_TIMES = re.compile(rb"\(\d+ ms")


def equal_times(output):
    return _TIMES.sub(b"(0 ms", output)


def reference_output(output):
    """GoogleTest's output without the line of its gtest_main that names its own source."""
    lines = output.splitlines(keepends=True)
    return b"".join(line for line in lines if not line.startswith(b"Running main() from "))


def notes(output):
    return [line for line in output.splitlines() if line.startswith(b"Note: ")]


class Console(unittest.TestCase):
    def assert_same_as_reference(self, args, env=None):
        layer = e2e.run(LAYER, args, env)
        reference = e2e.run(REFERENCE, args, env)
        self.assertEqual(
            (layer.status, equal_times(layer.stdout).decode()),
            (reference.status, equal_times(reference_output(reference.stdout)).decode()))
        return layer

    def test_every_line_form_is_googletests(self):
        for flags in (
                [],
                ["--gtest_brief=1"],
                ["--gtest_print_time=0"],
                ["--gtest_brief=1", "--gtest_print_time=0"],
                ["--gtest_filter=Alpha.*:Gamma*"],
                ["--gtest_filter=Gamma.Passes"],
                ["--gtest_filter=None"],
                ["--gtest_filter=*DISABLED*"],
                ["--gtest_also_run_disabled_tests"],
                ["--gtest_color=yes"],
                ["--gtest_color=yes", "--gtest_brief=1"],
                ["--gtest_color=no"],
        ):
            with self.subTest(flags=flags):
                self.assert_same_as_reference([NOT_HARD, *flags])

    def test_the_colours_follow_the_terminal_as_googletests_do(self):
        env = {"TERM": "xterm-256color"}
        layer = e2e.run_on_terminal(LAYER, [NOT_HARD], env)
        reference = e2e.run_on_terminal(REFERENCE, [NOT_HARD], env)
        self.assertIn(b"\x1b[0;32m[ RUN      ] \x1b[m", layer.stdout)
        self.assertEqual(equal_times(layer.stdout).decode(),
                         equal_times(reference_output(reference.stdout)).decode())

    def test_the_shard_and_seed_notes_are_googletests(self):
        # Which tests a shard holds and the shuffled order are the runner's own.
        env = {"GTEST_TOTAL_SHARDS": "3", "GTEST_SHARD_INDEX": "1"}
        args = [NOT_HARD, "--gtest_shuffle", "--gtest_random_seed=42"]
        layer = e2e.run(LAYER, args, env)
        reference = e2e.run(REFERENCE, args, env)
        self.assertEqual(notes(layer.stdout), [
            b"Note: Google Test filter = -Hard.*",
            b"Note: This is test shard 2 of 3.",
            b"Note: Randomizing tests' orders with a seed of 42 .",
        ])
        self.assertEqual(notes(layer.stdout), notes(reference.stdout))

    def test_a_parallel_run_writes_each_tests_block_whole_without_suite_lines(self):
        serial = e2e.run(LAYER, [NOT_HARD])
        parallel = e2e.run(LAYER, [NOT_HARD, "--test-threads", "4"])
        self.assertEqual(parallel.status, 1)
        self.assertNotIn(b" from Alpha", parallel.stdout)

        def blocks(output):
            found = re.findall(
                rb"^\[ RUN      \] (\S+)\n(.*?)^\[( {7}OK |  FAILED  |  SKIPPED )\] \1[ ,]",
                output, re.M | re.S)
            return sorted(found)

        self.assertEqual(len(blocks(serial.stdout)), 10)
        self.assertEqual(blocks(parallel.stdout), blocks(serial.stdout))
        heading = b"[==========] Running 10 tests from 5 test suites.\n"
        self.assertTrue(parallel.stdout.startswith(
            b"Note: Google Test filter = -Hard.*\n" + heading))
        summary = serial.stdout[serial.stdout.index(b"[----------] Global test environment tear-"):]
        self.assertTrue(equal_times(parallel.stdout).endswith(equal_times(summary)))

    def test_the_statuses_of_a_layer_program(self):
        for args, status in (
                (["--gtest_filter=Gamma.Passes:Alpha.Skips"], 0),
                ([NOT_HARD], 1),
                ([NOT_HARD, "--gtest_fail_fast"], 1),
                ([NOT_HARD, "--test-threads", "3"], 1),
        ):
            with self.subTest(args=args):
                self.assertEqual(e2e.run(LAYER, args).status, status)
                self.assertEqual(e2e.run(REFERENCE, args).status, status)
        for args in (["--gtest_bogus"], ["--no-such-option"], ["--gtest_repeat=x"]):
            with self.subTest(args=args):
                done = e2e.run(LAYER, args)
                self.assertEqual(done.status, 101, done.stderr)
                self.assertTrue(done.stderr.startswith(b"error: "), done.stderr)

    def test_the_runners_formats_keep_their_reports_and_statuses(self):
        pretty = e2e.run(LAYER, [NOT_HARD, "--format", "pretty"])
        self.assertEqual(pretty.status, 101)
        self.assertIn(b"\ntest Alpha.Fails ... FAILED\n", pretty.stdout)
        self.assertIn(b"test result: FAILED. 4 passed; 4 failed; 4 ignored", pretty.stdout)
        self.assertIn(b"thread 'Alpha.Fails' (", pretty.stdout)
        self.assertNotIn(b"[ RUN      ]", pretty.stdout)
        passing = e2e.run(LAYER, ["--gtest_filter=Gamma.Passes", "--format=terse"])
        self.assertEqual((passing.status, passing.stdout.count(b"\n.\n")), (0, 1))
        quiet = e2e.run(LAYER, [NOT_HARD, "-q"])
        self.assertEqual(quiet.status, 101)
        self.assertNotIn(b"[ RUN      ]", quiet.stdout)

    def test_after_a_hard_end_the_output_then_the_error_lines(self):
        done = e2e.run(LAYER, ["--gtest_filter=Gamma.Passes:Hard.*"],
                       {"CONSOLE_FIXTURE_EXIT": "1"})
        self.assertEqual(done.status, 101)
        self.assertTrue(done.stdout.endswith(
            b"[ RUN      ] Hard.Exits\nwritten before the end\n"), done.stdout)
        self.assertIn(b"[       OK ] Gamma.Passes (", done.stdout)
        self.assertTrue(done.stderr.startswith(b"error: "), done.stderr)


if __name__ == "__main__":
    unittest.main()
