"""--bench, --test and benchmark listings, end to end on the benchmark fixture."""

import re
import unittest

import e2e

FIXTURE = "runner_bench_fixture"
SAMPLES = rb" *[\d,]+\.\d\d ns/iter \(\+/- [\d,]+\.\d\d\)"
THROUGHPUT = rb" = \d+ MB/s"
# Benchmark names are widened to the longest selected one.
SUM_FEW = rb"test sum_few       \.\.\. "


def run(*args):
    done = e2e.run(FIXTURE, list(args))
    return done.status, e2e.normalize(done.stdout), done.stderr


class Bench(unittest.TestCase):
    def test_bench_measures_benchmarks_and_ignores_tests(self):
        for threads in ("1", "2"):
            status, out, err = run("--bench", "--test-threads", threads)
            self.assertEqual((status, err), (0, b""), threads)
            self.assertRegex(out, rb"\A\nrunning 3 tests\ntest adds \.\.\. ignored\n"
                                  + SUM_FEW + rb"bench: " + SAMPLES + rb"\n"
                                  rb"test sums_a_vector \.\.\. bench: " + SAMPLES + THROUGHPUT
                                  + rb"\n"
                                  rb"\ntest result: ok\. 0 passed; 0 failed; 1 ignored; 2 measured; "
                                  rb"0 filtered out; finished in \{time\}\n\n\Z")
            for median in re.findall(rb"bench: +([\d,]+\.\d\d)", out):
                self.assertGreater(float(median.replace(b",", b"")), 0)

    def test_bench_and_test_run_both(self):
        status, out, _ = run("--bench", "--test", "--test-threads", "1")
        self.assertEqual(status, 0)
        self.assertRegex(out, rb"\A\nrunning 3 tests\ntest adds \.\.\. ok\n"
                              + SUM_FEW + rb"bench: " + SAMPLES + rb"\n"
                              rb"test sums_a_vector \.\.\. bench: " + SAMPLES + THROUGHPUT
                              + rb"\n")

    def test_width_follows_the_selected_benchmarks(self):
        status, out, _ = run("--bench", "--test-threads", "1", "sum_few")
        self.assertEqual(status, 0)
        self.assertRegex(out, rb"\ntest sum_few \.\.\. bench: " + SAMPLES + rb"\n")

    def test_without_bench_a_benchmark_runs_once_as_a_test(self):
        status, out, _ = run("--test-threads", "1")
        self.assertEqual(status, 0)
        self.assertEqual(out, b"\nrunning 3 tests\ntest adds ... ok\n"
                              b"test sum_few       ... ok\ntest sums_a_vector ... ok\n"
                              b"\ntest result: ok. 3 passed; 0 failed; 0 ignored; 0 measured; "
                              b"0 filtered out; finished in {time}\n\n")

    def test_listing_names_the_kinds(self):
        status, out, _ = run("--list")
        self.assertEqual(status, 0)
        self.assertEqual(out, b"adds: test\nsum_few: benchmark\nsums_a_vector: benchmark\n\n"
                              b"1 test, 2 benchmarks\n")


if __name__ == "__main__":
    unittest.main()
