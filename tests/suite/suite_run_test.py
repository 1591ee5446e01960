"""The persistence test program run as a user runs it, against the real store."""

import json
import os
import subprocess
import tempfile
import unittest

import e2e
from persistence_program import NAMES, PROGRAM, SOURCE




def running(count):
    return f"\nrunning {count} test{'' if count == 1 else 's'}\n".encode()


def summary(passed, ignored=0, filtered_out=0):
    return (f"\ntest result: ok. {passed} passed; 0 failed; {ignored} ignored; 0 measured; "
            f"{filtered_out} filtered out; finished in {{time}}\n\n").encode()


def pretty_run(names, result="ok", filtered_out=0):
    """The report of a serial run in which every named test ends with `result`."""
    lines = b"".join(f"test {name} ... {result}\n".encode() for name in names)
    passed = len(names) if result == "ok" else 0
    ignored = len(names) if result == "ignored" else 0
    return running(len(names)) + lines + summary(passed, ignored, filtered_out)


class DefaultRun(unittest.TestCase):
    def test_runs_all_eight_in_parallel_and_passes(self):
        done = e2e.run(PROGRAM)
        self.assertEqual(done.status, 0, done.stdout)
        self.assertEqual(done.stderr, b"")
        output = e2e.normalize(done.stdout)
        head, body_and_tail = output[:len(running(8))], output[len(running(8)):]
        self.assertEqual(head, running(8))
        self.assertTrue(body_and_tail.endswith(summary(8)), output)
        body = body_and_tail[:-len(summary(8))]
        self.assertEqual(sorted(body.splitlines()),
                         sorted(f"test {name} ... ok".encode() for name in NAMES))

    def test_one_thread_runs_in_table_order(self):
        e2e.checked_run(self, PROGRAM, ["--test-threads", "1"], status=0, stderr=None,
                        stdout=pretty_run(NAMES))

    def test_quiet_prints_a_dot_per_test(self):
        e2e.checked_run(self, PROGRAM, ["-q"], status=0, stderr=None,
                        stdout=running(8) + b"........\n" + summary(8)[1:])


def run_on_terminal(args):
    """Runs the program with its standard output on a pseudo-terminal described as xterm."""
    done = e2e.run_on_terminal(PROGRAM, args, env={"TERM": "xterm"})
    return done.status, done.stdout


def terminfo(*capability):
    return subprocess.run(["tput", *capability], env={"TERM": "xterm"}, capture_output=True,
                          check=True).stdout


class Terminal(unittest.TestCase):
    def test_result_words_are_green_on_a_terminal(self):
        green_ok = terminfo("setaf", "2") + b"ok" + terminfo("sgr0")
        status, output = run_on_terminal(["--test-threads", "1"])
        self.assertEqual(status, 0)
        lines = b"".join(f"test {name} ... ".encode() + green_ok + b"\n" for name in NAMES)
        self.assertEqual(e2e.normalize(output),
                         running(8) + lines + b"\ntest result: " + green_ok
                         + summary(8)[len(b"\ntest result: ok"):])

    def test_never_means_no_colour_changes(self):
        status, output = run_on_terminal(["--test-threads", "1", "--color", "never"])
        self.assertEqual(status, 0)
        self.assertEqual(e2e.normalize(output), pretty_run(NAMES))


class Listing(unittest.TestCase):
    def test_pretty_listing_names_the_table_and_counts(self):
        lines = b"".join(f"{name}: test\n".encode() for name in NAMES)
        e2e.checked_run(self, PROGRAM, ["--list"], status=0, stderr=None,
                        stdout=lines + b"\n8 tests, 0 benchmarks\n")

    def test_terse_listing_names_only(self):
        e2e.checked_run(self, PROGRAM, ["-q", "--list"], status=0, stderr=None,
                        stdout=b"".join(f"{name}: test\n".encode() for name in NAMES))


class Positions(unittest.TestCase):
    # Line and end column of each name, in table order; every name starts in column 4.
    POSITIONS = [(136, 40), (154, 45), (118, 46), (183, 45), (160, 52), (51, 53), (58, 46), (77, 71)]

    def test_json_listing_reports_where_each_name_stands(self):
        done = e2e.run(PROGRAM, ["-Z", "unstable-options", "--format", "json", "--list"],
                       env={"RUNNER_UNSTABLE": "1"})
        self.assertEqual(done.status, 0)
        events = [json.loads(line) for line in done.stdout.splitlines()]
        discovered = [event for event in events if event.get("event") == "discovered"]
        self.assertEqual([event["name"] for event in discovered], NAMES)
        for event, (line, end_col) in zip(discovered, self.POSITIONS):
            with self.subTest(name=event["name"]):
                self.assertEqual(event["source_path"], SOURCE)
                self.assertEqual((event["start_line"], event["start_col"], event["end_line"],
                                  event["end_col"]), (line, 4, line, end_col))
                self.assertEqual((event["ignore"], event["ignore_message"]), (False, ""))


class Selection(unittest.TestCase):
    def test_filters_and_skips(self):
        cases = [
            (["deactivate"], NAMES[:2]),
            (["--exact", "deactivate"], []),
            (["--exact", "deactivate_item_sets_is_active_false"], NAMES[:1]),
            (["--skip", "repository"], NAMES[:6]),
            (["repository", "--skip", "conflict"], NAMES[7:]),
            (["--ignored"], []),
            (["--include-ignored"], NAMES),
        ]
        for args, selected in cases:
            with self.subTest(args=args):
                e2e.checked_run(self, PROGRAM, ["--test-threads", "1", *args], status=0,
                                stderr=None,
                                stdout=pretty_run(selected, filtered_out=8 - len(selected)))

    def test_bench_alone_ignores_every_test(self):
        e2e.checked_run(self, PROGRAM, ["--test-threads", "1", "--bench"], status=0, stderr=None,
                        stdout=pretty_run(NAMES, result="ignored"))


class LogFile(unittest.TestCase):
    def test_logs_every_outcome_after_the_warning(self):
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "run.log")
            done = e2e.run(PROGRAM, ["--logfile", path])
            self.assertEqual(done.status, 0)
            with open(path, "rb") as log:
                logged = log.read()
        warning = b"warning: `--logfile` is deprecated"
        self.assertTrue(done.stdout.startswith(warning + running(8)), done.stdout)
        self.assertTrue(logged.endswith(b"\n"))
        self.assertEqual(sorted(logged.splitlines()),
                         sorted(f"ok {name}".encode() for name in NAMES))


if __name__ == "__main__":
    unittest.main()
