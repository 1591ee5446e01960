"""The runner's side of Bazel's test protocol, on the built executables: sharding, the test
filter, the JUnit file, the premature-exit and shard-status files."""

import os
import re
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import e2e

NOTE = e2e.BACKTRACE_NOTE
GATE = {"RUNNER_UNSTABLE": "1"}
FIXTURE = "runner_fixture"
# The fixture's tests in table order; which of them fail.
FIXTURE_TESTS = ["fails_by_panic", "fails_with_returned_text", "ignored_plain", "ignored_with_message",
                 "passes", "prints_then_passes", "should_panic_expected_matches",
                 "should_panic_expected_mismatch", "should_panic_non_text_value", "should_panic_passes",
                 "should_panic_without_panic", "sleeps_30ms", "thread_panics_after_printing"]
IGNORED = {"ignored_plain", "ignored_with_message"}
FAILING = {"fails_by_panic", "fails_with_returned_text", "should_panic_expected_mismatch",
           "should_panic_non_text_value", "should_panic_without_panic", "thread_panics_after_printing"}
RESULT_LINE = re.compile(rb"^test (\S+)(?: - should panic)? \.\.\. (ok|FAILED|ignored(?:, .*)?)$", re.M)
SUMMARY = re.compile(rb"(\d+) passed; (\d+) failed; (\d+) ignored; (\d+) measured; (\d+) filtered out")


def shard_env(total, index):
    return {"TEST_TOTAL_SHARDS": str(total), "TEST_SHARD_INDEX": str(index)}


def reported(stdout):
    """The names of the tests a pretty report shows a result for, and its summary counts."""
    names = [name.decode() for name, _ in RESULT_LINE.findall(stdout)]
    return names, tuple(int(count) for count in SUMMARY.search(stdout).groups())


def without_run_time(stdout):
    return re.sub(rb'"exec_time": [0-9.e-]+', b'"exec_time": {time}', e2e.normalize(stdout))


def main_thread_panic(message):
    return b"\nthread 'main' ({id}) panicked at {location}:\n" + message.encode() + b"\n" + NOTE


def normalized_panic(stderr):
    return re.sub(rb" panicked at runner/[a-z_/]+\.cpp:\d+:\d+:\n", b" panicked at {location}:\n",
                  e2e.normalize(stderr))


class Sharding(unittest.TestCase):
    maxDiff = None

    def test_each_shard_runs_the_selected_tests_whose_number_leaves_its_index(self):
        for total in (1, 2, 3, 5, 13, 20):
            seen = []
            for index in range(total):
                with self.subTest(total=total, index=index):
                    done = e2e.run(FIXTURE, ["--test-threads", "1"], env=shard_env(total, index))
                    kept = [name for number, name in enumerate(FIXTURE_TESTS) if number % total == index]
                    names, counts = reported(done.stdout)
                    self.assertEqual(names, kept)
                    self.assertEqual(counts[2], len(IGNORED.intersection(kept)))
                    self.assertEqual(counts[4], len(FIXTURE_TESTS) - len(kept))
                    self.assertEqual(done.status, 101 if FAILING.intersection(kept) else 0)
                    seen += names
            self.assertEqual(sorted(seen), FIXTURE_TESTS)

    def test_shards_split_what_the_filters_left_and_a_shuffle_orders_only_the_shards_part(self):
        selected = [name for name in FIXTURE_TESTS if "should_panic" in name]
        for index in range(2):
            with self.subTest(index=index):
                kept = selected[index::2]
                done = e2e.run(FIXTURE, ["--test-threads", "1", "should_panic"], env=shard_env(2, index))
                self.assertEqual(reported(done.stdout), (kept, reported(done.stdout)[1]))
                self.assertEqual(reported(done.stdout)[1][4], len(FIXTURE_TESTS) - len(kept))
                shuffled = e2e.run(FIXTURE, ["--test-threads", "1", "-Z", "unstable-options",
                                             "--shuffle-seed", "7", "should_panic"],
                                   env={**shard_env(2, index), **GATE})
                self.assertEqual(sorted(reported(shuffled.stdout)[0]), sorted(kept))

    def test_benchmarks_and_ignored_tests_take_a_number_too(self):
        # Table order: adds (a test), sum_few and sums_a_vector (benchmarks).
        for index, kept in ((0, ["adds", "sums_a_vector"]), (1, ["sum_few"])):
            with self.subTest(index=index):
                done = e2e.run("runner_bench_fixture", ["--test-threads", "1"], env=shard_env(2, index))
                self.assertEqual(done.status, 0)
                self.assertEqual(reported(done.stdout)[0], kept)
        done = e2e.run(FIXTURE, ["--test-threads", "1", "--include-ignored", "ignored"],
                       env=shard_env(2, 1))
        self.assertEqual(reported(done.stdout)[0], ["ignored_with_message"])

    def test_a_listing_shows_every_test_and_reads_no_shard_variable(self):
        plain = e2e.run(FIXTURE, ["--list"])
        for env in (shard_env(3, 1), {"TEST_TOTAL_SHARDS": "nonsense"}):
            with self.subTest(env=env):
                done = e2e.run(FIXTURE, ["--list"], env=env)
                self.assertEqual((done.status, done.stdout, done.stderr), (0, plain.stdout, b""))

    def test_bad_shard_variables_are_fatal_before_anything_is_printed(self):
        cases = [
            ({"TEST_TOTAL_SHARDS": "3"}, "TEST_TOTAL_SHARDS is set to `3` but TEST_SHARD_INDEX is not set"),
            ({"TEST_SHARD_INDEX": "0"}, "TEST_SHARD_INDEX is set to `0` but TEST_TOTAL_SHARDS is not set"),
            (shard_env("abc", 0), "invalid value `abc` for TEST_TOTAL_SHARDS: it should be a positive integer"),
            (shard_env("0", 0), "invalid value `0` for TEST_TOTAL_SHARDS: it should be a positive integer"),
            (shard_env("", 0), "invalid value `` for TEST_TOTAL_SHARDS: it should be a positive integer"),
            (shard_env("-2", 0), "invalid value `-2` for TEST_TOTAL_SHARDS: it should be a positive integer"),
            (shard_env(3, "x"), "invalid value `x` for TEST_SHARD_INDEX: it should be a number below TEST_TOTAL_SHARDS (3)"),
            (shard_env(3, 3), "invalid value `3` for TEST_SHARD_INDEX: it should be a number below TEST_TOTAL_SHARDS (3)"),
            (shard_env(3, 7), "invalid value `7` for TEST_SHARD_INDEX: it should be a number below TEST_TOTAL_SHARDS (3)"),
            (shard_env(3, " 1"), "invalid value ` 1` for TEST_SHARD_INDEX: it should be a number below TEST_TOTAL_SHARDS (3)"),
        ]
        for env, message in cases:
            with self.subTest(env=env):
                done = e2e.run(FIXTURE, [], env=env)
                self.assertEqual(done.status, 101)
                self.assertEqual(done.stdout, b"")
                self.assertEqual(normalized_panic(done.stderr), main_thread_panic(message))

    def test_the_shard_status_file_is_created_or_touched(self):
        with tempfile.TemporaryDirectory() as folder:
            status_file = os.path.join(folder, "test.shard")
            env = {**shard_env(2, 0), "TEST_SHARD_STATUS_FILE": status_file}
            e2e.run(FIXTURE, ["passes"], env=env)
            self.assertTrue(os.path.isfile(status_file))
            os.utime(status_file, (0, 0))
            e2e.run(FIXTURE, ["passes"], env=env)
            self.assertGreater(os.stat(status_file).st_mtime, 0)


class TestFilter(unittest.TestCase):
    def test_the_filter_variable_is_one_more_filter_for_runs_and_listings(self):
        cases = [
            ([], "should_panic", [name for name in FIXTURE_TESTS if "should_panic" in name]),
            (["passes"], "sleeps", ["passes", "prints_then_passes", "should_panic_passes", "sleeps_30ms"]),
            (["--exact"], "passes", ["passes"]),
            (["--skip", "mismatch"], "expected", ["should_panic_expected_matches"]),
        ]
        for args, value, expected in cases:
            with self.subTest(args=args, value=value):
                env = {"TESTBRIDGE_TEST_ONLY": value}
                done = e2e.run(FIXTURE, ["--test-threads", "1", *args], env=env)
                self.assertEqual(reported(done.stdout)[0], expected)
                listed = e2e.run(FIXTURE, ["--list", *args], env=env)
                self.assertEqual(listed.stdout.decode().splitlines()[:-2],
                                 [f"{name}: test" for name in expected])


class JunitFile(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="runner-junit-")
        self.xml = os.path.join(self.folder, "test.xml")

    def tearDown(self):
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        os.rmdir(self.folder)

    def read_xml(self):
        with open(self.xml, "rb") as xml:
            return xml.read()

    def test_a_run_writes_the_junit_document_with_measured_times_and_keeps_its_console_report(self):
        for args in ([], ["-q"], ["-Z", "unstable-options", "--format", "json"],
                     ["-Z", "unstable-options", "--format", "junit"]):
            with self.subTest(args=args):
                base = ["--test-threads", "1", *args]
                plain = e2e.run(FIXTURE, base, env=GATE)
                done = e2e.run(FIXTURE, base, env={**GATE, "XML_OUTPUT_FILE": self.xml})
                self.assertEqual(done.status, 101)
                self.assertEqual(without_run_time(done.stdout), without_run_time(plain.stdout))
                document = self.read_xml()
                self.assertEqual(document.count(b"\n"), 1)
                suite = e2e.xml_root(self, document).find("testsuite")
                self.assertEqual([suite.get(total) for total in ("errors", "failures", "tests", "skipped")],
                                 ["0", str(len(FAILING)), str(len(FIXTURE_TESTS)), str(len(IGNORED))])
                cases = {case.get("name"): case for case in suite.iter("testcase")}
                self.assertEqual(list(cases), FIXTURE_TESTS)
                self.assertGreaterEqual(float(cases["sleeps_30ms"].get("time")), 0.03)
                self.assertGreater(min(float(cases[name].get("time")) for name in cases
                                       if name not in IGNORED), 0)

    def test_the_file_names_each_failure_with_its_message_and_each_ignored_test_with_its_reason(self):
        e2e.run(FIXTURE, ["--test-threads", "1"], env={"XML_OUTPUT_FILE": self.xml})
        cases = {case.get("name"): case for case in ElementTree.fromstring(self.read_xml()).iter("testcase")}
        for name in FAILING:
            with self.subTest(name):
                failure = cases[name].find("failure")
                self.assertEqual(failure.get("type"), "assert")
                self.assertEqual(failure.get("message"), failure.text.split("\n")[0])
        mismatch = cases["should_panic_expected_mismatch"].find("failure")
        self.assertEqual(mismatch.text, 'panic did not contain expected string\n'
                         '      panic message: "a boom happened"\n expected substring: "other"')
        by_panic = cases["fails_by_panic"]
        self.assertEqual(by_panic.find("failure").text, "the answer was wrong")
        # The output stays in system-out.
        self.assertIn("panicked at", by_panic.find("system-out").text)
        self.assertEqual(cases["ignored_with_message"].find("skipped").attrib,
                         {"message": 'waits for "the fix"\nsee issue 7'})
        self.assertEqual(cases["ignored_plain"].find("skipped").attrib, {})
        self.assertEqual(len(cases["passes"]), 0)

    def test_no_time_suffix_and_no_time_limit_reach_the_console(self):
        done = e2e.run(FIXTURE, ["--test-threads", "1", "sleeps_30ms"], env={"XML_OUTPUT_FILE": self.xml})
        self.assertIn(b"\ntest sleeps_30ms ... ok\n", done.stdout)
        self.assertEqual(done.status, 0)

    def test_a_listing_writes_no_file(self):
        done = e2e.run(FIXTURE, ["--list"], env={"XML_OUTPUT_FILE": self.xml})
        self.assertEqual(done.status, 0)
        self.assertFalse(os.path.exists(self.xml))

    def test_a_file_that_cannot_be_written_is_an_output_error(self):
        for path in (os.path.join(self.folder, "missing", "test.xml"), "/dev/full"):
            with self.subTest(path=path):
                done = e2e.run(FIXTURE, ["passes"], env={"XML_OUTPUT_FILE": path})
                self.assertEqual(done.status, 101)
                self.assertRegex(done.stderr, rb"^error: io error when listing tests: .+\n$")

    def test_the_file_never_takes_a_standard_descriptor(self):
        # With standard output closed, the report fails; it must not end up in the file.
        path = os.path.join(e2e.BIN_DIR, FIXTURE)
        done = subprocess.run([path, "passes"], env=e2e.clean_environment({"XML_OUTPUT_FILE": self.xml}),
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              preexec_fn=lambda: os.close(1), timeout=60)
        self.assertEqual(done.returncode, 101)
        self.assertRegex(done.stderr, rb"^error: io error when listing tests: ")
        self.assertNotIn(b"running", self.read_xml())


class PrematureExitFile(unittest.TestCase):
    def test_the_file_exists_during_the_run_and_is_gone_once_the_report_is_complete(self):
        with tempfile.TemporaryDirectory() as folder:
            marker = os.path.join(folder, "test.exited_prematurely")
            done = e2e.run("protocol_fixture", [], env={"TEST_PREMATURE_EXIT_FILE": marker})
            self.assertEqual(done.status, 0, done.stdout)
            self.assertIn(b"test premature_exit_file_exists ... ok", done.stdout)
            self.assertFalse(os.path.exists(marker))
            # A failing run completes its report as well.
            failed = e2e.run(FIXTURE, ["fails_by_panic"], env={"TEST_PREMATURE_EXIT_FILE": marker})
            self.assertEqual(failed.status, 101)
            self.assertFalse(os.path.exists(marker))

    def test_a_run_that_cannot_finish_its_report_leaves_the_file(self):
        with tempfile.TemporaryDirectory() as folder:
            marker = os.path.join(folder, "test.exited_prematurely")
            with open("/dev/full", "wb") as full:
                done = e2e.run(FIXTURE, ["passes"], env={"TEST_PREMATURE_EXIT_FILE": marker}, stdout=full)
            self.assertEqual(done.status, 101)
            self.assertTrue(os.path.exists(marker))

    def test_a_listing_creates_no_file(self):
        with tempfile.TemporaryDirectory() as folder:
            marker = os.path.join(folder, "test.exited_prematurely")
            e2e.run(FIXTURE, ["--list"], env={"TEST_PREMATURE_EXIT_FILE": marker})
            self.assertFalse(os.path.exists(marker))


if __name__ == "__main__":
    unittest.main()
