"""The benchmark suites' generator writes the same tests for the runner, GoogleTest, Catch2 and
doctest."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(__file__), "..", "..", "bench", "generate_suite.py")

RUNNER_TEST = re.compile(r"^TC\((\w+)\) \{ (.*) \}$")
GTEST_TEST = re.compile(r"^TEST\(\w+, (\w+)\) \{ (.*) \}$")
PEER_TEST = re.compile(r'^TEST_CASE\("(\w+)"\) \{ (.*) \}$')
PATTERNS = {"runner": RUNNER_TEST, "gtest": GTEST_TEST, "catch2": PEER_TEST, "doctest": PEER_TEST}
WORK = re.compile(r"^bench::work_for_microseconds\((\d+)\);"
                  r"( bench::allocate_blocks\((\d+)\);)?"
                  r'( bench::write_test_lines\("\w+"\);)?$')


def generate(kind, count, side, per_file):
    """The generated files, by name."""
    with tempfile.TemporaryDirectory() as out_dir:
        subprocess.run([sys.executable, GENERATOR, "--kind", kind, "--count", str(count),
                        "--side", side, "--per-file", str(per_file), "--out-dir", out_dir],
                       check=True)
        files = {}
        for name in os.listdir(out_dir):
            with open(os.path.join(out_dir, name)) as source:
                files[name] = source.read()
        return files


def tests_in(files, pattern):
    """(name, body) of every test, in file order then line order."""
    numbered = sorted((int(name[6:-4]), text) for name, text in files.items()
                      if name.startswith("tests_"))
    tests = []
    for _, text in numbered:
        for line in text.splitlines():
            match = pattern.match(line)
            if match:
                tests.append((match.group(1), match.group(2)))
    return tests


class GenerateSuite(unittest.TestCase):
    def test_both_sides_hold_the_same_tests_in_name_order(self):
        for kind in ("trivial", "cpu", "writing", "failing"):
            with self.subTest(kind=kind):
                runner = tests_in(generate(kind, 23, "runner", 10), RUNNER_TEST)
                gtest = tests_in(generate(kind, 23, "gtest", 4), GTEST_TEST)
                self.assertEqual([name for name, _ in runner], [name for name, _ in gtest])
                self.assertEqual(len(runner), 23)
                names = [name for name, _ in runner]
                self.assertEqual(names, sorted(names))
                self.assertEqual(len(set(names)), 23)

    def test_every_side_runs_the_same_bodies(self):
        for kind in ("trivial", "cpu", "writing", "mixed", "sleeping"):
            with self.subTest(kind=kind):
                sides = {side: tests_in(generate(kind, 41, side, 9), pattern)
                         for side, pattern in PATTERNS.items()}
                self.assertEqual(len(sides["runner"]), 41)
                for side, tests in sides.items():
                    self.assertEqual(tests, sides["runner"], side)

    def test_catch2_and_doctest_define_their_main_in_the_first_file_only(self):
        for side, define in (("catch2", "CATCH_CONFIG_MAIN"),
                             ("doctest", "DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN")):
            with self.subTest(side=side):
                files = generate("trivial", 12, side, 5)
                self.assertTrue(files["tests_0.cpp"].startswith(f"#define {define}\n"))
                self.assertEqual(sum(text.count("#define") for text in files.values()), 1)

    def test_the_mixed_suite_is_seeded_and_long_tailed(self):
        first = tests_in(generate("mixed", 1000, "runner", 1000), RUNNER_TEST)
        self.assertEqual(first, tests_in(generate("mixed", 1000, "runner", 300), RUNNER_TEST))
        work = [WORK.match(body) for _, body in first]
        self.assertTrue(all(work), [body for (_, body), match in zip(first, work) if not match])
        microseconds = [int(match.group(1)) for match in work]
        short = [value for value in microseconds if 10 <= value <= 200]
        long = [value for value in microseconds if 5000 <= value <= 50000]
        self.assertEqual(len(short) + len(long), 1000)
        self.assertTrue(10 <= len(long) <= 50, len(long))
        allocating = sum(1 for match in work if match.group(2))
        writing = sum(1 for match in work if match.group(4))
        self.assertTrue(100 <= allocating <= 300, allocating)
        self.assertTrue(20 <= writing <= 90, writing)

    def test_every_tenth_failing_test_fails_on_both_sides(self):
        runner = tests_in(generate("failing", 30, "runner", 7), RUNNER_TEST)
        gtest = tests_in(generate("failing", 30, "gtest", 7), GTEST_TEST)
        self.assertEqual([i for i, (_, body) in enumerate(runner) if "CHECK_EQ" in body],
                         [9, 19, 29])
        self.assertEqual([i for i, (_, body) in enumerate(gtest) if "ASSERT_EQ" in body],
                         [9, 19, 29])
        for (name, runner_body), (_, gtest_body) in zip(runner, gtest):
            self.assertIn(f'bench::write_test_lines("{name}");', runner_body)
            self.assertIn(f'bench::write_test_lines("{name}");', gtest_body)

    def test_files_hold_the_count_asked_for(self):
        files = generate("trivial", 25, "runner", 10)
        self.assertEqual(sorted(files), ["tests_0.cpp", "tests_1.cpp", "tests_2.cpp"])
        self.assertEqual([files[f"tests_{n}.cpp"].count("TC(") for n in range(3)], [10, 10, 5])


if __name__ == "__main__":
    unittest.main()
