"""Groups, tables of cases and typed tests end to end: the names the markers give, their
positions, selection by group, JUnit classes, and what the compiler refuses.

Arguments: the C++ compiler of the build and the repository's root."""

import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import e2e

COMPILER, SOURCE_ROOT = sys.argv[1], sys.argv[2]
FIXTURE = "groups_fixture"
SOURCE = "tests/markers/groups_fixture.cpp"
GATE = {"RUNNER_UNSTABLE": "1"}

TESTS = [
    "doubles_zero", "halves::one", "halves::two", "halves::zero",
    "myparser::matches_the_group_filter_too", "narrow::i16", "narrow::i8",
    "outer::inner::skips_the_anonymous_namespace", "parser::accepts_empty_input",
    "parser::doubles::three", "parser::doubles::two", "parser::doubles::zero",
    "parser::nested::deep", "rejects::blank", "rejects::space", "sizes::i32", "sizes::i64",
    "sizes::pair", "squares::one", "squares::two", "squares::zero", "texts::built",
    "texts::plain", "texts::wrong",
]
BENCHMARKS = ["bench_group::measures"]
TABLES = {"doubles", "halves", "narrow", "rejects", "sizes", "squares", "texts"}


def marker_positions():
    """Line and column of the name in each marker of the fixture's source."""
    positions = {}
    with open(os.path.join(SOURCE_ROOT, SOURCE)) as source:
        for row, text in enumerate(source, start=1):
            found = re.match(r"^(\s*)(TC|BM|TC_CASES|TC_TYPES)\((\w+)", text)
            if found:
                column = len(found.group(1)) + len(found.group(2)) + 2
                positions[found.group(3)] = (row, column)
    return positions


def marker_name(test):
    """The name written in the marker: a table's name, the part before its case's label."""
    parts = test.split("::")
    return parts[-2] if len(parts) > 1 and parts[-2] in TABLES else parts[-1]


def listing(names, benchmarks=()):
    lines = [f"{name}: test\n" for name in names] + [f"{name}: benchmark\n" for name in benchmarks]
    lines.sort(key=lambda line: line.encode())
    tests, benches = len(names), len(benchmarks)
    return ("".join(lines) + f"\n{tests} test{'s' if tests != 1 else ''}, "
            f"{benches} benchmark{'s' if benches != 1 else ''}\n").encode()


class Names(unittest.TestCase):
    def test_listing_names_every_test_by_group_table_and_type_in_name_order(self):
        e2e.checked_run(self, FIXTURE, ["--list"], status=0, stdout=listing(TESTS, BENCHMARKS))

    def test_a_group_filter_keeps_its_substring_meaning(self):
        e2e.checked_run(self, FIXTURE, ["--list", "parser::"], status=0, stdout=listing([
            "myparser::matches_the_group_filter_too", "parser::accepts_empty_input",
            "parser::doubles::three", "parser::doubles::two", "parser::doubles::zero",
            "parser::nested::deep"]))

    def test_exact_selects_one_case(self):
        done = e2e.run(FIXTURE, ["--list", "--exact", "sizes::pair"])
        self.assertEqual(done.stdout, listing(["sizes::pair"]))

    def test_discovery_reports_the_position_of_each_markers_name(self):
        done = e2e.run(FIXTURE, ["-Z", "unstable-options", "--format", "json", "--list"],
                       env=GATE)
        self.assertEqual(done.status, 0, done.stderr)
        events = [json.loads(line) for line in done.stdout.decode().splitlines()]
        discovered = {event["name"]: event for event in events if event["event"] == "discovered"}
        self.assertEqual(sorted(discovered), sorted(TESTS + BENCHMARKS))
        positions = marker_positions()
        for name, event in discovered.items():
            written = marker_name(name)
            line, column = positions[written]
            self.assertEqual((event["source_path"], event["start_line"], event["start_col"],
                              event["end_line"], event["end_col"]),
                             (SOURCE, line, column, line, column + len(written)), name)
        self.assertEqual([discovered[f"halves::{case}"]["ignore_message"]
                          for case in ("one", "two", "zero")], ["halves come later"] * 3)


class Run(unittest.TestCase):
    def test_every_case_has_its_own_outcome(self):
        done = e2e.run(FIXTURE, ["--test-threads", "1"])
        self.assertEqual(done.status, 101, done.stderr)
        results = dict(re.findall(rb"^test (\S+) (?:- should panic )?\.\.\. (\w+)",
                                  done.stdout, re.M))
        expected = {name.encode(): b"ok" for name in TESTS + BENCHMARKS}
        expected.update({b"parser::doubles::three": b"FAILED", b"texts::wrong": b"FAILED",
                         b"halves::one": b"ignored", b"halves::two": b"ignored",
                         b"halves::zero": b"ignored"})
        self.assertEqual(results, expected)
        self.assertIn(b"test result: FAILED. 20 passed; 2 failed; 3 ignored; 0 measured; "
                      b"0 filtered out;", done.stdout)

    def test_a_failing_case_is_named_exactly(self):
        done = e2e.run(FIXTURE, ["--exact", "parser::doubles::three"])
        self.assertEqual(done.status, 101, done.stderr)
        out = e2e.normalize(done.stdout)
        self.assertTrue(out.startswith(b"\nrunning 1 test\ntest parser::doubles::three ... "
                                       b"FAILED\n\nfailures:\n\n"
                                       b"---- parser::doubles::three stdout ----\n\n"
                                       b"thread 'parser::doubles::three' ({id}) panicked at "
                                       b"tests/markers/groups_fixture.cpp:"), out)
        self.assertIn(b"\nassertion `left == right` failed\n  left: 6\n right: 7\n"
                      b"  with input = 3\n  with expected = 7\n", out)
        self.assertIn(b"\nfailures:\n    parser::doubles::three\n\ntest result: FAILED. "
                      b"0 passed; 1 failed; 0 ignored; 0 measured; 24 filtered out;", out)

    def test_the_context_lines_name_each_value_by_its_parameter(self):
        done = e2e.run(FIXTURE, ["--exact", "texts::wrong"])
        self.assertEqual(done.status, 101, done.stderr)
        self.assertIn(b"\n right: 4\n  with text = \"a,b\"\n  with size = 4\n", done.stdout)

    def test_junit_classes_are_the_groups(self):
        done = e2e.run(FIXTURE, ["-Z", "unstable-options", "--format", "junit"], env=GATE)
        self.assertEqual(done.status, 101, done.stderr)
        cases = [(case.get("classname"), case.get("name"))
                 for case in ElementTree.fromstring(done.stdout).iter("testcase")]
        self.assertEqual(len(cases), 22)  # ignored tests have no testcase
        for expected in [("parser::doubles", "three"), ("parser::doubles", "zero"),
                         ("parser", "accepts_empty_input"), ("parser::nested", "deep"),
                         ("sizes", "pair"), ("outer::inner", "skips_the_anonymous_namespace"),
                         ("crate", "doubles_zero"), ("bench_group", "measures")]:
            self.assertIn(expected, cases)


class RowContext(unittest.TestCase):
    def test_each_parameter_names_its_value_unless_one_has_no_name(self):
        done = e2e.run("row_context_fixture", ["--test-threads", "1"])
        self.assertEqual(done.status, 101, done.stderr)
        path = b"tests/markers/row_context_fixture.cpp"
        with open(os.path.join(SOURCE_ROOT, path.decode())) as source:
            checks = iter([row for row, text in enumerate(source, start=1)
                           if text.startswith("    CHECK_EQ(")])

        def failure(name, line, left, right, context):
            return (b"---- %s stdout ----\n\nthread '%s' ({id}) panicked at %s:%d:5:\n"
                    b"assertion `left == right` failed\n  left: %s\n right: %s\n%s"
                    % (name, name, path, line, left, right, context))

        self.assertEqual(e2e.normalize(done.stdout), b"".join([
            b"\nrunning 4 tests\ntest named::seven ... FAILED\ntest templated::sum ... FAILED\n"
            b"test unnamed::one ... FAILED\ntest with_context::two ... FAILED\n\nfailures:\n\n",
            failure(b"named::seven", next(checks), b"7", b"4",
                    b"  with input = 7\n  with label = \"a, b\"\n"),
            b"note: set the environment variable RUNNER_BACKTRACE=1 to print a backtrace with "
            b"each panic report\n\n",
            failure(b"templated::sum", next(checks), b"3", b"4",
                    b"  with pair = (1, 2)\n  with total = 4\n"),
            b"\n",
            failure(b"unnamed::one", next(checks), b"2", b"3", b"  with 1, 2 = 1, 2\n"),
            b"\n",
            failure(b"with_context::two", next(checks), b"4", b"5",
                    b"  with value = 2\n  with doubled = 4\n"),
            b"\n\nfailures:\n    named::seven\n    templated::sum\n    unnamed::one\n"
            b"    with_context::two\n\ntest result: FAILED. 0 passed; 4 failed; 0 ignored; "
            b"0 measured; 0 filtered out; finished in {time}\n\n"]))


class DuplicateCases(unittest.TestCase):
    def test_two_rows_of_one_label_stop_the_program(self):
        path = b"tests/markers/duplicate_case_fixture.cpp"
        e2e.checked_run(self, "duplicate_case_fixture", ["--list"], status=101, stdout=b"",
                        stderr=b"error: two tests are named `group::repeats::same`: at "
                               b"%s:5:10 and at %s:5:10\n" % (path, path))


class CompileErrors(unittest.TestCase):
    def compile(self, text):
        with tempfile.TemporaryDirectory() as scratch:
            source = os.path.join(scratch, "markers.cpp")
            with open(source, "w") as out:
                out.write('#include "runner/test_markers.hpp"\n' + text)
            return subprocess.run([COMPILER, "-std=c++23", "-fsyntax-only", "-I", SOURCE_ROOT,
                                   source], capture_output=True, timeout=120)

    def test_a_row_that_the_body_cannot_take_does_not_compile(self):
        done = self.compile('TC_CASES(t, (int a), (ok, 1)) { (void)a; }\n')
        self.assertEqual(done.returncode, 0, done.stderr)
        for row in ['(text, "x")', "(missing)", "(extra, 1, 2)"]:
            done = self.compile(f"TC_CASES(t, (int a), (ok, 1), {row}) {{ (void)a; }}\n")
            self.assertNotEqual(done.returncode, 0, row)

    def test_a_table_holds_up_to_342_rows(self):
        def table(rows):
            return ("TC_CASES(t, (int a), " + ", ".join(f"(r{i}, {i})" for i in range(rows))
                    + ") { (void)a; }\n")
        done = self.compile(table(342))
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        self.assertNotEqual(self.compile(table(343)).returncode, 0)

    def test_two_tables_of_one_name_in_a_namespace_do_not_compile(self):
        done = self.compile("TC_CASES(t, (int a), (x, 1)) { (void)a; }\n"
                            "TC_CASES(t, (int a), (y, 1)) { (void)a; }\n")
        self.assertNotEqual(done.returncode, 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
