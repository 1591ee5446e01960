"""The benchmark suites' generator writes the same tests for the runner and for GoogleTest."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

GENERATOR = os.path.join(os.path.dirname(__file__), "..", "..", "bench", "generate_suite.py")

RUNNER_TEST = re.compile(r"^TC\((\w+)\) \{ (.*) \}$")
GTEST_TEST = re.compile(r"^TEST\(\w+, (\w+)\) \{ (.*) \}$")


def generate(kind, count, side, per_file):
    """The generated files, by name."""
    out_dir = tempfile.mkdtemp()
    subprocess.run([sys.executable, GENERATOR, "--kind", kind, "--count", str(count), "--side",
                    side, "--per-file", str(per_file), "--out-dir", out_dir], check=True)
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
