"""The JSON event stream of the program and of the fixtures, read by a real JSON parser."""

import json
import os
import sys
import unittest

import e2e
from persistence_program import PROGRAM, SOURCE, TESTS

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "run"))
import fixture_report  # noqa: E402  (the run fixture's table and panic reports)

GATE = {"RUNNER_UNSTABLE": ""}
JSON = ["-Z", "unstable-options", "--format", "json"]


def parse_lines(stdout):
    """Every line as a list of (key, value) pairs, so that member order is kept."""
    text = stdout.decode("utf-8")
    assert text.endswith("\n"), text
    lines = [json.loads(line, object_pairs_hook=list) for line in text[:-1].split("\n")]
    return [[list(member) for member in line] for line in lines]


def with_ids_masked(line):
    return [[key, e2e.normalize(value.encode()).decode() if key == "stdout" else value]
            for key, value in line]


def started(name):
    return [["type", "test"], ["event", "started"], ["name", name]]


def result(name, event, *extra):
    return [["type", "test"], ["name", name], ["event", event], *[list(m) for m in extra]]


def suite_result(event, passed, failed, ignored, filtered_out=0):
    return [["type", "suite"], ["event", event], ["passed", passed], ["failed", failed],
            ["ignored", ignored], ["measured", 0], ["filtered_out", filtered_out]]


def split_exec_time(line):
    """The line without its "exec_time" member, and that member's value."""
    rest = [member for member in line if member[0] != "exec_time"]
    times = [value for key, value in line if key == "exec_time"]
    return rest, times


class ProgramStream(unittest.TestCase):
    def test_listing_reports_every_test_with_its_position(self):
        done = e2e.run(PROGRAM, [*JSON, "--list"], env=GATE)
        self.assertEqual(done.status, 0, done.stderr)
        lines = done.stdout.split(b"\n")
        self.assertEqual(lines[0], b'{ "type": "suite", "event": "discovery" }')
        self.assertEqual(lines[-2], b'{ "type": "suite", "event": "completed", "tests": 8, '
                                    b'"benchmarks": 0, "total": 8, "ignored": 0 }')
        self.assertEqual(lines[1], b'{ "type": "test", "event": "discovered", "name": '
                                   b'"deactivate_item_sets_is_active_false", "ignore": false, '
                                   b'"ignore_message": "", "source_path": '
                                   b'"crates/service/tests/repository_persistence_tests.cpp", '
                                   b'"start_line": 136, "start_col": 4, "end_line": 136, '
                                   b'"end_col": 40 }')
        expected = [[["type", "suite"], ["event", "discovery"]]]
        for name, line in TESTS:
            expected.append([["type", "test"], ["event", "discovered"], ["name", name],
                             ["ignore", False], ["ignore_message", ""],
                             ["source_path", SOURCE], ["start_line", line],
                             ["start_col", 4], ["end_line", line],
                             ["end_col", 4 + len(name)]])
        expected.append([["type", "suite"], ["event", "completed"], ["tests", 8],
                         ["benchmarks", 0], ["total", 8], ["ignored", 0]])
        self.assertEqual(parse_lines(done.stdout), expected)

    def test_single_threaded_run_pairs_started_and_result_lines(self):
        done = e2e.run(PROGRAM, [*JSON, "--test-threads", "1"], env=GATE)
        self.assertEqual(done.status, 0, done.stderr)
        self.assertEqual(done.stdout.split(b"\n")[0],
                         b'{ "type": "suite", "event": "started", "test_count": 8 }')
        lines = parse_lines(done.stdout)
        expected = [[["type", "suite"], ["event", "started"], ["test_count", 8]]]
        for name, _ in TESTS:
            expected += [started(name), result(name, "ok")]
        last, times = split_exec_time(lines[-1])
        self.assertEqual(lines[:-1], expected)
        self.assertEqual(last, suite_result("ok", 8, 0, 0))
        self.assertEqual(len(times), 1)
        self.assertIsInstance(times[0], (int, float))
        self.assertTrue(0 <= times[0] < 60)
        # A plain decimal, never with an exponent.
        self.assertRegex(done.stdout.split(b"\n")[-2].decode(), r'"exec_time": \d+(\.\d+)? }$')

    def test_filtered_run_with_seed_counts_what_was_left_out(self):
        done = e2e.run(PROGRAM, [*JSON, "--shuffle-seed", "7", "deactivate"], env=GATE)
        self.assertEqual(done.status, 0, done.stderr)
        lines = parse_lines(done.stdout)
        self.assertEqual(lines[0], [["type", "suite"], ["event", "started"],
                                    ["test_count", 2], ["shuffle_seed", 7]])
        self.assertEqual(split_exec_time(lines[-1])[0], suite_result("ok", 2, 0, 0, 6))
        self.assertTrue(all(["shuffle_seed", 7] not in line for line in lines[1:]))

    def test_json_without_the_gate_is_refused(self):
        e2e.checked_run(self, PROGRAM, ["--format", "json"], status=101, stdout=b"",
                        stderr=b'error: The "json" format is only accepted on a development '
                               b'build of the toolchain with -Z unstable-options\n')


def fixture_results(show_output):
    """The result line of every test of the run fixture, single-threaded, in table order."""
    report = fixture_report.panic_report
    out = {
        "fails_by_panic": [("stdout", (report("fails_by_panic", "the answer was wrong")
                                       + fixture_report.NOTE).decode())],
        "should_panic_expected_mismatch": [
            ("stdout", report("should_panic_expected_mismatch", "a boom happened").decode())],
        "should_panic_non_text_value": [
            ("stdout", fixture_report.exception_report("should_panic_non_text_value",
                                                       "int").decode())],
        "thread_panics_after_printing": [
            ("stdout", ("helper is about to fail\n"
                        + report("helper", "helper thread failed").decode()
                        + report("thread_panics_after_printing",
                                 "the helper thread panicked").decode()))],
    }
    shown = {
        "prints_then_passes": [("stdout", "to stdout\nto stderr\n")],
        "should_panic_expected_matches": [
            ("stdout", report("should_panic_expected_matches", "boom as expected").decode())],
        "should_panic_passes": [
            ("stdout", report("should_panic_passes", "any panic will do").decode())],
    } if show_output else {}
    messages = {
        "ignored_with_message": [("message", fixture_report.IGNORE_MESSAGE)],
        "should_panic_expected_mismatch": [
            ("message", 'panic did not contain expected string\n'
                        '      panic message: "a boom happened"\n'
                        ' expected substring: "other"')],
        "should_panic_non_text_value": [
            ("message", 'expected panic with string value,\n'
                        ' found non-string value: `int`\n'
                        '     expected substring: "text"')],
        "should_panic_without_panic": [
            ("message", "test did not panic as expected at "
                        + fixture_report.test_position("should_panic_without_panic"))],
    }
    events = {"ok": "ok", "FAILED": "failed", "ignored": "ignored"}
    lines = []
    for name, _, word in fixture_report.TESTS:
        event = events[word.split(",")[0]]
        extra = out.get(name, []) + shown.get(name, []) + messages.get(name, [])
        lines.append(result(name, event, *extra))
    return lines


class FixtureStream(unittest.TestCase):
    def run_fixture(self, *args, env=None):
        done = e2e.run("runner_fixture", [*JSON, "--test-threads", "1", *args],
                       env={**GATE, **(env or {})})
        self.assertEqual(done.status, 101, done.stderr)
        return [with_ids_masked(line) for line in parse_lines(done.stdout)]

    def check_run(self, lines, show_output):
        names = fixture_report.NAMES
        self.assertEqual(lines[0], [["type", "suite"], ["event", "started"],
                                    ["test_count", len(names)]])
        self.assertEqual(lines[1:-1:2], [started(name) for name in names])
        self.assertEqual(lines[2:-1:2], fixture_results(show_output))
        self.assertEqual(split_exec_time(lines[-1])[0], suite_result("failed", 5, 6, 2))

    def test_outcomes_messages_and_failure_output(self):
        self.check_run(self.run_fixture(), show_output=False)

    def test_show_output_adds_the_output_of_passed_tests(self):
        self.check_run(self.run_fixture("--show-output"), show_output=True)

    def test_ensure_time_fails_the_slow_test_with_its_reason(self):
        lines = e2e.until_settled(
            lambda: self.run_fixture("--ensure-time", "passes", "sleeps",
                                     env={"RUNNER_TEST_TIME_INTEGRATION": "1,10"}),
            lambda lines: [line[2] for line in lines].count(["event", "failed"]) == 1)
        results = {line[1][1]: line for line in lines if line[0] == ["type", "test"]
                   and line[2] != ["event", "started"]}
        slow, slow_times = split_exec_time(results["sleeps_30ms"])
        self.assertEqual(slow, result("sleeps_30ms", "failed", ("reason", "time limit exceeded")))
        self.assertGreaterEqual(slow_times[0], 0.03)
        for name in ("passes", "prints_then_passes", "should_panic_passes"):
            rest, times = split_exec_time(results[name])
            self.assertEqual(rest, result(name, "ok"))
            self.assertEqual(len(times), 1)
            self.assertEqual(list(dict(results[name])).index("exec_time"), 3)
        self.assertEqual(split_exec_time(lines[-1])[0], suite_result("failed", 3, 1, 0, 9))

    def test_parallel_run_starts_each_test_before_its_result(self):
        done = e2e.run("runner_fixture", [*JSON, "--test-threads", "4"], env=GATE)
        self.assertEqual(done.status, 101, done.stderr)
        lines = parse_lines(done.stdout)
        events = [(line[1][1], line[2][1]) for line in lines[1:-1]]
        for name in fixture_report.NAMES:
            mine = [entry for entry in events if name in entry]
            self.assertEqual(len(mine), 2, mine)
            self.assertEqual(mine[0], ("started", name))
        expected = {tuple(map(tuple, line)) for line in fixture_results(show_output=False)}
        got = {tuple(map(tuple, with_ids_masked(line))) for line in lines
               if line[0] == ["type", "test"] and line[1][0] == "name"}

        # Which failure report carries the backtrace note depends on arrival order.
        def strip_note(line):
            return tuple((k, v.replace(fixture_report.NOTE.decode(), "")) if k == "stdout"
                         else (k, v) for k, v in line)

        self.assertEqual({strip_note(line) for line in got},
                         {strip_note(line) for line in expected})

    def test_listing_escapes_the_ignore_message(self):
        done = e2e.run("runner_fixture", [*JSON, "--list", "ignored_with_message"], env=GATE)
        self.assertEqual(done.status, 0, done.stderr)
        self.assertIn(b'"ignore": true, "ignore_message": "waits for \\"the fix\\"\\nsee issue 7"',
                      done.stdout)
        line = parse_lines(done.stdout)[1]
        self.assertEqual(line[:5], [["type", "test"], ["event", "discovered"],
                                    ["name", "ignored_with_message"], ["ignore", True],
                                    ["ignore_message", fixture_report.IGNORE_MESSAGE]])
        self.assertEqual(line[5], ["source_path", fixture_report.SOURCE])
        self.assertEqual(parse_lines(done.stdout)[-1],
                         [["type", "suite"], ["event", "completed"], ["tests", 1],
                          ["benchmarks", 0], ["total", 1], ["ignored", 1]])


class HardOutputStream(unittest.TestCase):
    def test_control_bytes_and_invalid_utf8_stay_on_their_line(self):
        done = e2e.run("json_junit_fixture", [*JSON, "--show-output", "--test-threads", "1"],
                       env=GATE)
        self.assertEqual(done.status, 101, done.stderr)
        self.assertIn(b'"stdout": "\\n]]> ends, <?pi?> starts\\ntab\\tand \\u001b[1m escape"',
                      done.stdout)
        lines = [with_ids_masked(line) for line in parse_lines(done.stdout)]
        stdout = {line[1][1]: dict(line).get("stdout") for line in lines
                  if line[0] == ["type", "test"] and line[2] != ["event", "started"]}
        self.assertEqual(stdout["fails_after_invalid_utf8"],
                         "bad \ufffd\ufffd bytes, then \u00e9\n"
                         "\nthread 'fails_after_invalid_utf8' ({id}) panicked at "
                         + location_in_output_fixture('platform::panic("after') + ':\n'
                         'after "bad" bytes\n' + fixture_report.NOTE.decode())
        self.assertEqual(stdout["prints_cdata_opener_then_passes"],
                         "opens <![CDATA[\nand\n\n\ncloses\n")
        self.assertEqual(stdout["ignored_with_markup"], None)


def location_in_output_fixture(marker):
    """Where a call of platform::panic starting with `marker` reports itself."""
    path = os.path.join(os.path.dirname(__file__), "output_fixture.cpp")
    with open(path) as source:
        for number, line in enumerate(source, 1):
            column = line.find(marker)
            if column >= 0:
                return (f"tests/json_junit/output_fixture.cpp:{number}:"
                        f"{e2e.call_column(column + 1, 'platform::panic')}")
    raise AssertionError(marker)


if __name__ == "__main__":
    unittest.main()
