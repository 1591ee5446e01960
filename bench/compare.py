#!/usr/bin/env python3
"""Runs the benchmark comparisons and prints a table of median ratios.

Every program of a comparison runs once per round, for 11 rounds, the order reversed every
other round; each ratio is taken within a round and the table shows the median over the
rounds, with the lowest and highest. Absolute times on a shared machine drift from minute to
minute; ratios of runs made side by side drift much less.

    compare.py --build-dir build-bench [--runs 11] [--baseline-dir OTHER/build-bench]

With --baseline-dir the runner programs of another build (an earlier commit) run in the same
rounds, and the table gains the ratio of this build to that one.
"""

import argparse
import datetime
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

TRIVIAL_TESTS = 10000
WORK_TESTS = 2000
MEMORY_TESTS = 50000

# Variables of the runner and of GoogleTest that a measured program must not inherit.
_HARNESS_VARIABLES = re.compile(r"^(RUNNER_.*|GTEST_.*|TERM|BENCH_.*)$")


class Program:
    """One measured program: its command, and the exit status that it must end with."""

    def __init__(self, key, command, status=0):
        self.key = key
        self.command = command
        self.status = status


def measure(program, peak_memory_tool, env):
    """Runs the program with its output to a pipe; returns (seconds, peak memory in KiB)."""
    with tempfile.TemporaryFile() as errors, tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        process = subprocess.Popen([peak_memory_tool, peak.name, *program.command],
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=errors, env=env)
        while process.stdout.read(1 << 16):
            pass
        status = process.wait()
        elapsed = time.perf_counter() - start
        process.stdout.close()
        if status != program.status:
            errors.seek(0)
            sys.exit(f"{' '.join(program.command)} ended with status {status}, "
                     f"not {program.status}:\n{errors.read().decode(errors='replace')}")
        return elapsed, int(peak.read())


# Arguments that select no test: what a program costs without running any.
RUNNER_NONE = ["--exact", "no_test_has_this_name"]
GTEST_NONE = ["--gtest_filter=-*"]


def runner_programs(bin_dir, prefix):
    """This runner's programs; their keys start with `prefix`."""
    def runner(key, suite, *args, status=0):
        return Program(prefix + key, [os.path.join(bin_dir, f"bench_runner_{suite}"), *args],
                       status)

    return [
        runner("trivial.serial", "trivial", "--test-threads", "1"),
        runner("trivial", "trivial"),
        runner("trivial.none", "trivial", *RUNNER_NONE),
        runner("cpu", "cpu"),
        runner("writing", "writing"),
        runner("writing.none", "writing", *RUNNER_NONE),
        runner("failing", "failing", status=101),
        runner("memory", "memory"),
        runner("memory.none", "memory", *RUNNER_NONE),
    ]


def reference_programs(bin_dir, threads):
    limits = os.path.join(bin_dir, "bench_limits")
    gtest = lambda suite: os.path.join(bin_dir, f"bench_gtest_{suite}")
    return [
        Program("gtest.trivial", [gtest("trivial")]),
        Program("gtest.trivial.none", [gtest("trivial"), *GTEST_NONE]),
        Program("gtest.cpu", [gtest("cpu")]),
        Program("gtest.writing", [gtest("writing")]),
        Program("gtest.writing.none", [gtest("writing"), *GTEST_NONE]),
        Program("gtest.failing", [gtest("failing")], status=1),
        Program("limit.a", [limits, "serial", str(TRIVIAL_TESTS)]),
        Program("limit.b", [limits, "parallel", str(TRIVIAL_TESTS), str(threads)]),
        Program("limit.c", [limits, "work-threads", str(WORK_TESTS), str(threads)]),
        Program("limit.d", [limits, "work-pool", str(WORK_TESTS), str(threads)]),
    ]


def per_test(t, suite, count):
    """A suite's time per test, less what the program costs when it runs no test."""
    return (t[suite] - t[suite + ".none"]) / count


def extra_per_test(t, side):
    """What the writes add to one test: a writing test's time less a trivial test's."""
    return per_test(t, side + "writing", WORK_TESTS) - per_test(t, side + "trivial", TRIVIAL_TESTS)


# Each figure: its label, its target (text), and how it is computed from one round's times t
# and peak memories m (KiB). "r." is this build's runner, "b." the baseline's.
def figures(side):
    r = side
    return [
        ("serial, 10,000 trivial: runner ÷ (a) bare threads", "≤ 1.1",
         lambda t, m: t[r + "trivial.serial"] / t["limit.a"]),
        ("serial, 10,000 trivial: runner ÷ GoogleTest", "",
         lambda t, m: t[r + "trivial.serial"] / t["gtest.trivial"]),
        ("default threads, 10,000 trivial: runner ÷ (b) bare threads in flight", "≤ 1.2",
         lambda t, m: t[r + "trivial"] / t["limit.b"]),
        ("default threads, 10,000 trivial: runner ÷ GoogleTest", "",
         lambda t, m: t[r + "trivial"] / t["gtest.trivial"]),
        ("2,000 × 1 ms work: runner's speed-up ÷ (c) a bare thread per item", "≥ 0.9",
         lambda t, m: t["limit.c"] / t[r + "cpu"]),
        ("2,000 × 1 ms work: runner's speed-up ÷ (d) a thread pool", "",
         lambda t, m: t["limit.d"] / t[r + "cpu"]),
        ("2,000 × 1 ms work: runner's speed-up over GoogleTest", "",
         lambda t, m: t["gtest.cpu"] / t[r + "cpu"]),
        ("2,000 writing 10 lines: extra cost of the writes, runner ÷ GoogleTest", "≤ 2",
         lambda t, m: extra_per_test(t, r) / extra_per_test(t, "gtest.")),
        ("2,000 writing 10 lines: runner ÷ GoogleTest", "",
         lambda t, m: t[r + "writing"] / t["gtest.writing"]),
        ("2,000 writing, 10% failing: runner ÷ GoogleTest", "",
         lambda t, m: t[r + "failing"] / t["gtest.failing"]),
        ("50,000 trivial: memory per test beyond the table, KiB", "≤ 0.5",
         lambda t, m: (m[r + "memory"] - m[r + "memory.none"]) / MEMORY_TESTS),
    ]


def format_value(value):
    return f"{value:.3f}" if abs(value) < 10 else f"{value:.1f}"


def table_row(cells):
    return "| " + " | ".join(cells) + " |"


def run_rounds(all_programs, runs, peak_memory_tool, env):
    times = {program.key: [] for program in all_programs}
    memories = {program.key: [] for program in all_programs}
    for round_number in range(runs):
        order = all_programs if round_number % 2 == 0 else list(reversed(all_programs))
        for program in order:
            seconds, rss = measure(program, peak_memory_tool, env)
            times[program.key].append(seconds)
            memories[program.key].append(rss)
        print(f"round {round_number + 1} of {runs} done", file=sys.stderr)
    return times, memories


def store_rows(bin_dir, runs, env):
    """Google Benchmark's `runs` interleaved repetitions; medians per operation, store ÷ raw."""
    done = subprocess.run(
        [os.path.join(bin_dir, "bench_store"), f"--benchmark_repetitions={runs}",
         "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, check=True)
    nanoseconds = {}
    for benchmark in json.loads(done.stdout)["benchmarks"]:
        if benchmark.get("run_type") == "iteration":
            nanoseconds.setdefault(benchmark["run_name"], []).append(
                1e9 / benchmark["items_per_second"])
    median = {name: statistics.median(values) for name, values in nanoseconds.items()}
    rows = []
    for operation in sorted({name.split("/")[0] for name in median}):
        store = median[f"{operation}/store"]
        for raw, label, target in (("raw_seeded", "same hasher", "≤ 1.1"),
                                   ("raw_std_hash", "std::hash", "")):
            reference = median[f"{operation}/{raw}"]
            rows.append(table_row([f"{operation}: store ÷ raw map, {label}",
                                   format_value(store / reference), target, f"{store:.1f} ns",
                                   f"{reference:.1f} ns"]))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build-bench")
    parser.add_argument("--baseline-dir", help="another build whose runner is compared too")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--skip-store", action="store_true")
    args = parser.parse_args()

    bin_dir = os.path.join(args.build_dir, "bin")
    threads = len(os.sched_getaffinity(0))
    env = {k: v for k, v in os.environ.items() if not _HARNESS_VARIABLES.match(k)}
    calibrated = subprocess.run([os.path.join(bin_dir, "bench_limits"), "calibrate", "1000"],
                                stdout=subprocess.PIPE, check=True, env=env, text=True)
    env["BENCH_WORK_ITERATIONS"] = calibrated.stdout.strip()

    all_programs = runner_programs(bin_dir, "r.") + reference_programs(bin_dir, threads)
    if args.baseline_dir:
        all_programs += runner_programs(os.path.join(args.baseline_dir, "bin"), "b.")
    times, memories = run_rounds(all_programs, args.runs,
                                 os.path.join(bin_dir, "bench_peak_memory"), env)

    print(f"{datetime.date.today().isoformat()}, {os.cpu_count()} cores "
          f"({threads} available, the default thread count), {args.runs} runs, "
          f"work item {env['BENCH_WORK_ITERATIONS']} iterations (about 1 ms)")
    print()
    header = ["figure", "median", "target", "lowest", "highest"]
    if args.baseline_dir:
        header += ["baseline median", "this ÷ baseline"]
    print(table_row(header))
    print(table_row(["---"] * len(header)))
    for (label, target, compute), (_, _, baseline_compute) in zip(figures("r."),
                                                                 figures("b.")):
        per_round = [compute({k: v[i] for k, v in times.items()},
                             {k: v[i] for k, v in memories.items()}) for i in range(args.runs)]
        cells = [label, format_value(statistics.median(per_round)), target,
                 format_value(min(per_round)), format_value(max(per_round))]
        if args.baseline_dir:
            baseline = [baseline_compute({k: v[i] for k, v in times.items()},
                                         {k: v[i] for k, v in memories.items()})
                        for i in range(args.runs)]
            cells += [format_value(statistics.median(baseline)),
                      format_value(statistics.median(per_round) / statistics.median(baseline))]
        print(table_row(cells))
    print()
    print(table_row(["program", "median time", "median peak memory"]))
    print(table_row(["---"] * 3))
    for program in all_programs:
        print(table_row([program.key, f"{statistics.median(times[program.key]):.3f} s",
                         f"{statistics.median(memories[program.key]):.0f} KiB"]))
    if not args.skip_store:
        print()
        print(table_row(["store operation, median of Google Benchmark's repetitions", "ratio",
                         "target", "store", "raw map"]))
        print(table_row(["---"] * 5))
        for row in store_rows(bin_dir, args.runs, env):
            print(row)


if __name__ == "__main__":
    main()
