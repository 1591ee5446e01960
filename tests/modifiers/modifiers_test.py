"""Modifiers end to end: what the JSON listing says of labels, time limits and tests that run
alone, that an exclusive test never overlaps another, that a test's own time limit fails it
alone, and the scratch directory of each test."""

import json
import os
import re
import sys
import tempfile
import unittest

import e2e

FIXTURE = "modifiers_fixture"
SOURCE = "tests/modifiers/modifiers_fixture.cpp"
GATE = {"RUNNER_UNSTABLE": "1"}
JSON = ["-Z", "unstable-options", "--format", "json"]


def source_line(name):
    """The 1-based line of the marker that declares `name` in the fixture."""
    root = os.path.join(os.path.dirname(__file__), "..", "..")
    with open(os.path.join(root, SOURCE)) as source:
        for row, text in enumerate(source, start=1):
            if re.match(r"^(TC|BM|TC_CASES|TC_TYPES)\(%s\b" % name, text):
                return row
    raise AssertionError(name)


def discovered(kind, name, marker, column, extra=""):
    line = source_line(marker)
    return ('{ "type": "%s", "event": "discovered", "name": "%s", "ignore": %s, '
            '"ignore_message": "%s", "source_path": "%s", "start_line": %d, "start_col": %d, '
            '"end_line": %d, "end_col": %d%s }\n'
            % (kind, name, "true" if marker == "everything" else "false",
               "later" if marker == "everything" else "", SOURCE, line, column, line,
               column + len(marker), extra)).encode()


class Listing(unittest.TestCase):
    def test_each_modifier_adds_its_member_after_the_position(self):
        expected = b"".join([
            b'{ "type": "suite", "event": "discovery" }\n',
            discovered("test", "listed::alone", "alone", 4, ', "exclusive": true'),
            discovered("test", "listed::everything", "everything", 4,
                       ', "labels": ["db"], "timeout": 2, "exclusive": true'),
            discovered("test", "listed::labelled", "labelled", 4, ', "labels": ["slow", "db"]'),
            discovered("test", "listed::limited", "limited", 4, ', "timeout": 30'),
            discovered("benchmark", "listed::measured", "measured", 4, ', "labels": ["perf"]'),
            discovered("test", "listed::plain", "plain", 4),
            discovered("test", "listed::rows::one", "rows", 10, ', "labels": ["table"]'),
            discovered("test", "listed::rows::two", "rows", 10, ', "labels": ["table"]'),
            discovered("test", "listed::types::i32", "types", 10, ', "exclusive": true'),
            b'{ "type": "suite", "event": "completed", "tests": 8, "benchmarks": 1, '
            b'"total": 9, "ignored": 1 }\n',
        ])
        e2e.checked_run(self, FIXTURE, [*JSON, "--list", "listed::"], env=GATE, status=0,
                        stdout=expected)

    def test_the_other_listings_do_not_change(self):
        done = e2e.run(FIXTURE, ["--list", "listed::l"])
        self.assertEqual(done.stdout, b"listed::labelled: test\nlisted::limited: test\n\n"
                                      b"2 tests, 0 benchmarks\n")


def intervals(stdout):
    """Each test's (start, end) from its "interval" line, and the names in started order."""
    spans, started = {}, []
    for line in stdout.decode().splitlines():
        event = json.loads(line)
        if event.get("event") == "started" and event["type"] == "test":
            started.append(event["name"])
        if "stdout" in event:
            start, end = re.search(r"interval (\d+) (\d+)", event["stdout"]).groups()
            spans[event["name"]] = (int(start), int(end))
    return spans, started


class Exclusive(unittest.TestCase):
    def test_an_exclusive_test_runs_while_no_other_does(self):
        names = ["overlap::a1", "overlap::a2", "overlap::a3", "overlap::b_alone", "overlap::c1",
                 "overlap::c2", "overlap::c3", "overlap::d_alone", "overlap::e1"]
        for threads in ("4", "2"):
            done = e2e.run(FIXTURE, [*JSON, "--show-output", "--test-threads", threads,
                                     "overlap::"], env=GATE)
            self.assertEqual(done.status, 0, done.stdout)
            spans, started = intervals(done.stdout)
            self.assertEqual(started, names)
            self.assertEqual(sorted(spans), names)
            for alone in ("overlap::b_alone", "overlap::d_alone"):
                start, end = spans[alone]
                for other, (other_start, other_end) in spans.items():
                    if other != alone:
                        self.assertTrue(other_end < start or other_start > end, (alone, other))
            # The others still run side by side: the first of each pair waits for the second.
            self.assertLess(spans["overlap::a2"][0], spans["overlap::a1"][1])
            self.assertLess(spans["overlap::c2"][0], spans["overlap::c1"][1])


class TimeLimit(unittest.TestCase):
    def test_a_test_past_its_own_limit_fails_alone_and_the_run_goes_on(self):
        with tempfile.TemporaryDirectory() as tmpdir:
            for threads in ("1", "3"):
                # The overrunning test never returns: that the run ends shows it did not wait.
                done = e2e.run(FIXTURE, ["--test-threads", threads, "limited::"],
                               env={"TMPDIR": tmpdir})
                e2e.assert_ended(self, done, status=101)
                [path] = re.findall(rb"^dir (\S+)$", done.stdout, re.M)
                results = re.findall(rb"^test (\S+) \.\.\. (\w+)$", done.stdout, re.M)
                self.assertEqual(sorted(results), [(b"limited::overruns", b"FAILED"),
                                                   (b"limited::quick", b"ok"),
                                                   (b"limited::within_its_own_limit", b"ok")])
                self.assertIn(b"\n---- limited::overruns stdout ----\ndir %s\n"
                              b"note: kept %s\nnote: test ran longer than 1 s\n\n" % (path, path),
                              done.stdout)
                self.assertTrue(os.path.isdir(path))

    def test_a_limit_of_its_own_overrides_the_runs(self):
        done = e2e.run(FIXTURE, ["-Z", "unstable-options", "--report-time", "--exact",
                                 "limited::within_its_own_limit", "limited::quick"],
                       env={"RUNNER_TEST_TIMEOUT": "1", **GATE})
        # The runner's own measure of the test: it ran past the run's limit of 1 s.
        [took] = re.findall(rb"^test limited::within_its_own_limit \.\.\. ok <(\d+\.\d+)s>$",
                            done.stdout, re.M)
        self.assertGreater(float(took), 1)
        self.assertEqual(done.status, 0, done.stdout)
        self.assertIn(b"test result: ok. 2 passed; 0 failed;", done.stdout)


class Scratch(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.tmpdir = self.scratch.name
        self.addCleanup(self.scratch.cleanup)

    def run_fixture(self, args, env=None):
        return e2e.run(FIXTURE, args, env={"TMPDIR": self.tmpdir, **(env or {})})

    def dirs_printed(self, stdout):
        return re.findall(rb"^dir (\S+)$", stdout, re.M)

    def test_a_passing_test_leaves_nothing_and_each_test_has_its_own(self):
        done = self.run_fixture(["--show-output", "--exact", "scratch::passes",
                                 "scratch::other_test", "scratch::same_on_every_thread",
                                 "scratch::unused"])
        self.assertEqual(done.status, 0, done.stdout)
        dirs = sorted(self.dirs_printed(done.stdout))
        self.assertEqual(len(dirs), 3)
        self.assertEqual(len(set(dirs)), 3)
        for prefix, path in zip(["scratch_other_test", "scratch_passes",
                                 "scratch_same_on_every_thread"], dirs):
            self.assertRegex(path.decode(), "^%s/%s-[A-Za-z0-9]{6}$"
                             % (re.escape(self.tmpdir), prefix))
        self.assertEqual(os.listdir(self.tmpdir), [])

    def test_a_failing_test_keeps_its_directory_and_names_it_last(self):
        done = self.run_fixture(["--exact", "scratch::fails"])
        self.assertEqual(done.status, 101, done.stderr)
        [path] = self.dirs_printed(done.stdout)
        with open(os.path.join(path, b"sub", b"data.txt")) as kept:
            self.assertEqual(kept.read(), "kept")
        self.assertEqual(os.listdir(self.tmpdir), [os.path.basename(path).decode()])
        e2e.assert_ended(self, done, status=101, stderr=None, stdout=b"".join([
            b"\nrunning 1 test\ntest scratch::fails ... FAILED\n\nfailures:\n\n",
            b"---- scratch::fails stdout ----\ndir %s\n" % path,
            e2e.panic_report(b"scratch::fails", b"%s:%d:5" % (SOURCE.encode(),
                                                              source_line("fails") + 5),
                             b"assertion `left == right` failed\n  left: 1\n right: 2"),
            e2e.BACKTRACE_NOTE,
            b"note: kept %s\n\n\nfailures:\n    scratch::fails\n\n" % path,
            b"test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 27 filtered out; "
            b"finished in {time}\n\n"]))

    def test_the_note_travels_with_the_output_in_json(self):
        done = self.run_fixture([*JSON, "--exact", "scratch::fails"], env=GATE)
        [failed] = [json.loads(line) for line in done.stdout.decode().splitlines()
                    if '"failed"' in line and '"test"' in line]
        [path] = re.findall(r"^dir (\S+)$", failed["stdout"], re.M)
        self.assertTrue(failed["stdout"].endswith("\nnote: kept %s\n" % path), failed["stdout"])

    def test_without_capture_the_note_goes_to_standard_error(self):
        # Two threads whatever the machine has, so that the test's output starts its own line.
        done = self.run_fixture(["--no-capture", "--test-threads", "2", "--exact",
                                 "scratch::fails"])
        self.assertEqual(done.status, 101)
        [path] = self.dirs_printed(done.stdout)
        self.assertTrue(done.stderr.endswith(b"\nnote: kept %s\n" % path), done.stderr)
        self.assertTrue(os.path.isdir(path))

    def test_code_outside_a_test_has_one_directory_for_the_run(self):
        for status, args in ((0, ["--exact", "scratch::sees_the_run_directory"]),
                             (101, ["scratch::sees_the_run_directory", "scratch::fails"])):
            with tempfile.TemporaryDirectory() as test_tmpdir:
                done = self.run_fixture(["--show-output", "--test-threads", "1", *args],
                                        env={"TEST_TMPDIR": test_tmpdir})
                self.assertEqual(done.status, status, done.stdout)
                [run_dir] = re.findall(rb"^run (\S+)$", done.stdout, re.M)
                self.assertRegex(run_dir.decode(), "^%s/modifiers_fixture-[A-Za-z0-9]{6}$"
                                 % re.escape(test_tmpdir))
                self.assertEqual(os.listdir(test_tmpdir), [])

    def test_a_relative_tmpdir_gives_absolute_directories_that_a_change_of_directory_keeps(self):
        relative = os.path.relpath(self.tmpdir)
        done = self.run_fixture(["--show-output", "--exact", "scratch::changes_directory"],
                                env={"TMPDIR": relative})
        self.assertEqual(done.status, 0, done.stdout)
        [path] = self.dirs_printed(done.stdout)
        self.assertRegex(path.decode(), "^%s/scratch_changes_directory-[A-Za-z0-9]{6}$"
                         % re.escape(os.path.join(os.getcwd(), relative)))
        # The test's directory and the run's own, made at start-up, are both gone.
        self.assertEqual(os.listdir(self.tmpdir), [])

    def test_a_listing_removes_the_directory_that_start_up_made(self):
        done = self.run_fixture(["--list"])
        self.assertEqual(done.status, 0)
        self.assertEqual(os.listdir(self.tmpdir), [])

    def test_a_directory_that_cannot_be_made_fails_the_test(self):
        # The run's own directory, which start-up makes, goes to TEST_TMPDIR first.
        done = self.run_fixture(["--exact", "scratch::other_test"],
                                env={"TMPDIR": os.path.join(self.tmpdir, "missing"),
                                     "TEST_TMPDIR": self.tmpdir})
        self.assertEqual(done.status, 101)
        self.assertIn(b"\ncould not make a scratch directory under %s/missing: No such file or "
                      b"directory (os error 2)\n" % self.tmpdir.encode(), done.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
