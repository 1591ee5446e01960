"""Tests found by registration: a program of two files through runner_main, two tests of one
name, and hand-kept tables that test_main_static refuses, at run time and at compile time.

Arguments: the C++ compiler of the build and the repository's root."""

import os
import subprocess
import sys
import tempfile
import unittest

import e2e

COMPILER, SOURCE_ROOT = sys.argv[1], sys.argv[2]
FIRST = b"tests/registry/registered_first.cpp"
SECOND = b"tests/registry/registered_second.cpp"
GATE = {"RUNNER_UNSTABLE": "1"}


def declaration(name):
    """The file of the registered program that declares `name`, and the line of its marker."""
    for path in (FIRST, SECOND):
        with open(os.path.join(SOURCE_ROOT, path.decode()), "rb") as source:
            for row, text in enumerate(source, start=1):
                if text.startswith((b"TC(" + name, b"BM(" + name)):
                    return path, row
    raise AssertionError(f"{name} is declared nowhere")


class RegisteredProgram(unittest.TestCase):
    def test_listing_holds_the_tests_of_both_files_sorted_by_name(self):
        e2e.checked_run(self, "registered_fixture", ["--list"], status=0,
                        stdout=b"a_test_of_the_second_file: test\n"
                               b"both_files_fail_here: test\n"
                               b"first_file_measures: benchmark\n"
                               b"ignored_in_the_second_file: test\n"
                               b"second_file_sorts_last: test\n"
                               b"\n4 tests, 1 benchmark\n")

    def test_discovery_gives_each_test_its_own_file_and_position(self):
        done = e2e.run("registered_fixture",
                       ["-Z", "unstable-options", "--format", "json", "--list"], env=GATE)
        self.assertEqual(done.status, 0, done.stderr)
        names = [b"a_test_of_the_second_file", b"both_files_fail_here", b"first_file_measures",
                 b"ignored_in_the_second_file", b"second_file_sorts_last"]
        discovered = done.stdout.split(b"\n")[1:6]
        for line, name in zip(discovered, names, strict=True):
            path, row = declaration(name)
            self.assertIn(b'"name": "%s", ' % name, line)
            self.assertIn(b'"source_path": "%s", "start_line": %d, "start_col": 4, '
                          b'"end_line": %d, "end_col": %d }' % (path, row, row, 4 + len(name)),
                          line)

    def test_run_runs_every_registered_test_once_in_name_order(self):
        done = e2e.run("registered_fixture", ["--test-threads", "1"])
        self.assertEqual(done.status, 101, done.stderr)
        out = e2e.normalize(done.stdout)
        self.assertTrue(out.startswith(
            b"\nrunning 5 tests\n"
            b"test a_test_of_the_second_file ... ok\n"
            b"test both_files_fail_here ... FAILED\n"
            b"test first_file_measures ... ok\n"
            b"test ignored_in_the_second_file ... ignored, not today\n"
            b"test second_file_sorts_last ... ok\n"), out)
        self.assertRegex(out, rb"panicked at tests/registry/registered_first\.cpp:14:\d+:\n"
                              rb"failed in the first file\n")
        self.assertTrue(out.endswith(b"test result: FAILED. 3 passed; 1 failed; 1 ignored; "
                                     b"0 measured; 0 filtered out; finished in {time}\n\n"), out)

    def test_filters_select_among_registered_tests(self):
        done = e2e.run("registered_fixture", ["--exact", "second_file_sorts_last"])
        self.assertEqual(done.status, 0, done.stderr)
        self.assertIn(b"\nrunning 1 test\ntest second_file_sorts_last ... ok\n", done.stdout)
        self.assertIn(b"4 filtered out", done.stdout)


DUPLICATE_ERROR = (b"error: two tests are named `declared_twice`: "
                   b"at tests/registry/duplicate_first.cpp:6:4 "
                   b"and at tests/registry/duplicate_second.cpp:4:4\n")


class DuplicateNames(unittest.TestCase):
    def test_no_listing_or_run_starts(self):
        for args in ([], ["--list"], ["declared_once"], ["--format", "terse"]):
            with self.subTest(args=args):
                e2e.checked_run(self, "duplicate_fixture", args, status=101, stdout=b"",
                                stderr=DUPLICATE_ERROR)

    def test_help_still_prints(self):
        done = e2e.checked_run(self, "duplicate_fixture", ["--help"], status=0)
        self.assertTrue(done.stdout.startswith(b"Usage: "))

    def test_an_option_error_comes_first(self):
        e2e.checked_run(self, "duplicate_fixture", ["--bogus"], status=101, stdout=b"",
                        stderr=b"error: Unrecognized option: 'bogus'\n")


TABLE = b"tests/registry/table_fault_fixture.cpp"
TABLE_ERRORS = {
    "null": b"error: the test table's entry 2 is null\n",
    "unsorted": b"error: the test table is not sorted by name: entry 3, `beta` at %s:15:4, "
                b"comes after entry 2, `gamma` at %s:17:4\n" % (TABLE, TABLE),
    "twice": b"error: the test table names `beta` twice: entry 2 at %s:15:4 and entry 3 at "
             b"%s:15:4\n" % (TABLE, TABLE),
}


class TableFaults(unittest.TestCase):
    def test_a_faulty_table_is_refused_before_anything_runs(self):
        for fault, error in TABLE_ERRORS.items():
            for args in ([], ["--list"]):
                with self.subTest(fault=fault, args=args):
                    e2e.checked_run(self, "table_fault_fixture", args, env={"TABLE_FAULT": fault},
                                    status=101, stdout=b"", stderr=error)

    def test_a_valid_table_runs(self):
        done = e2e.checked_run(self, "table_fault_fixture", ["--test-threads", "1"], status=0)
        self.assertIn(b"test alpha ... ok\ntest beta ... ok\ntest gamma ... ok\n", done.stdout)


class CompileTimeTableCheck(unittest.TestCase):
    def compile(self, fault):
        source = os.path.join(SOURCE_ROOT, "tests", "registry", "constexpr_table_check.cpp")
        with tempfile.TemporaryDirectory() as scratch:
            return subprocess.run(
                [COMPILER, "-std=c++23", "-fsyntax-only", "-I", SOURCE_ROOT,
                 f"-DTABLE_FAULT={fault}", source],
                cwd=scratch, capture_output=True, timeout=120)

    def test_a_valid_table_compiles(self):
        done = self.compile(0)
        self.assertEqual(done.returncode, 0, done.stderr)

    def test_each_fault_fails_the_static_assertion(self):
        for fault in (1, 2, 3):
            done = self.compile(fault)
            self.assertNotEqual(done.returncode, 0, fault)
            self.assertIn(b"the table is not valid", done.stderr, fault)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
