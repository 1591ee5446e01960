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
import selectors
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
    """One measured program: its command, and the exit status that it must end with. With
    `shards`, that many processes of the command start together, each told its GoogleTest
    shard, and the time is that of the last one to end."""

    def __init__(self, key, command, status=0, shards=None):
        self.key = key
        self.command = command
        self.status = status
        self.shards = shards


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


def measure_shards(program, env):
    """Starts the shard processes together, each with its output to a pipe that is read as it
    comes; returns (seconds until the last has ended, 0: no peak memory is taken)."""
    selector = selectors.DefaultSelector()
    processes = []
    with tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        for index in range(program.shards):
            shard_env = {**env, "GTEST_TOTAL_SHARDS": str(program.shards),
                         "GTEST_SHARD_INDEX": str(index)}
            process = subprocess.Popen(program.command, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=errors, env=shard_env)
            selector.register(process.stdout, selectors.EVENT_READ)
            processes.append(process)
        open_pipes = len(processes)
        while open_pipes > 0:
            for key, _ in selector.select():
                if not os.read(key.fileobj.fileno(), 1 << 16):
                    selector.unregister(key.fileobj)
                    open_pipes -= 1
        statuses = [process.wait() for process in processes]
        elapsed = time.perf_counter() - start
        for process in processes:
            process.stdout.close()
        if any(status != program.status for status in statuses):
            errors.seek(0)
            sys.exit(f"{' '.join(program.command)} in shards ended with {statuses}:\n"
                     f"{errors.read().decode(errors='replace')}")
        return elapsed, 0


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
        runner("mixed", "mixed"),
        runner("sleeping", "sleeping"),
    ]


# The suites that every peer runs too.
PEER_SUITES = ["trivial", "cpu", "writing", "mixed", "sleeping"]


# The suites run in worker processes, one per available processor, and the GoogleTest suites
# on the layer run so.
WORKER_SUITES = ["trivial", "cpu", "writing", "mixed"]
LAYER_WORKER_SUITES = ["cpu", "mixed"]


def worker_programs(bin_dir, threads):
    workers = ["--workers", str(threads)]
    return ([Program(f"r.{suite}.workers",
                     [os.path.join(bin_dir, f"bench_runner_{suite}"), *workers])
             for suite in WORKER_SUITES]
            + [Program("r.segfault.workers",
                       [os.path.join(bin_dir, "bench_runner_segfault"), *workers], status=101)]
            + [Program(f"r.layer.{suite}.workers",
                       [os.path.join(bin_dir, f"bench_layer_{suite}"), *workers])
               for suite in LAYER_WORKER_SUITES])


def reference_programs(bin_dir, threads):
    limits = os.path.join(bin_dir, "bench_limits")
    gtest = lambda suite: os.path.join(bin_dir, f"bench_gtest_{suite}")
    peers = worker_programs(bin_dir, threads)
    for suite in PEER_SUITES:
        peers += [
            Program(f"gtest.shards.{suite}", [gtest(suite)], shards=threads),
            Program(f"catch2.{suite}", [os.path.join(bin_dir, f"bench_catch2_{suite}")]),
            Program(f"doctest.{suite}", [os.path.join(bin_dir, f"bench_doctest_{suite}")]),
        ]
    return peers + [
        Program("gtest.mixed", [gtest("mixed")]),
        Program("gtest.sleeping", [gtest("sleeping")]),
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
        Program("limit.e", [limits, "serial-writes", str(TRIVIAL_TESTS)]),
        Program("limit.f", [limits, "launchers", str(TRIVIAL_TESTS), str(threads)]),
        Program("limit.g", [limits, "work-launchers", str(WORK_TESTS), str(threads)]),
    ]


def per_test(t, suite, count):
    """A suite's time per test, less what the program costs when it runs no test."""
    return (t[suite] - t[suite + ".none"]) / count


def extra_per_test(t, side):
    """What the writes add to one test: a writing test's time less a trivial test's."""
    return per_test(t, side + "writing", WORK_TESTS) - per_test(t, side + "trivial", TRIVIAL_TESTS)


# Each suite of the peers' comparison: its key and its label.
PEER_LABELS = {
    "trivial": "10,000 trivial",
    "cpu": "2,000 × 1 ms work",
    "writing": "2,000 writing 10 lines",
    "mixed": "1,000 mixed work",
    "sleeping": "300 sleeping 2 ms",
}
# The targets against the GoogleTest shards, and against GoogleTest serial.
SHARD_TARGETS = {"cpu": "≤ 0.9", "mixed": "≤ 0.9", "sleeping": "≤ 1.0", "writing": "≤ 1.5"}
SERIAL_TARGETS = {"trivial": "≤ 3"}


# Each figure: its label, its target (text), and how it is computed from one round's times t
# and peak memories m (KiB). "r." is this build's runner, "b." the baseline's.
def figures(side, shards):
    r = side
    rows = [
        ("serial, 10,000 trivial: runner ÷ (a) bare threads", "",
         lambda t, m: t[r + "trivial.serial"] / t["limit.a"]),
        ("serial, 10,000 trivial: runner ÷ (e) bare threads with the same two writes", "≤ 1.1",
         lambda t, m: t[r + "trivial.serial"] / t["limit.e"]),
        ("serial, 10,000 trivial: runner ÷ GoogleTest", "",
         lambda t, m: t[r + "trivial.serial"] / t["gtest.trivial"]),
        ("default threads, 10,000 trivial: runner ÷ (b) bare threads in flight", "≤ 1.2",
         lambda t, m: t[r + "trivial"] / t["limit.b"]),
        ("default threads, 10,000 trivial: runner ÷ (f) launchers", "",
         lambda t, m: t[r + "trivial"] / t["limit.f"]),
        ("2,000 × 1 ms work: runner's speed-up ÷ (c) a bare thread per item", "≥ 0.9",
         lambda t, m: t["limit.c"] / t[r + "cpu"]),
        ("2,000 × 1 ms work: runner's speed-up ÷ (g) launchers", "",
         lambda t, m: t["limit.g"] / t[r + "cpu"]),
        ("2,000 × 1 ms work: runner's speed-up ÷ (d) a thread pool", "",
         lambda t, m: t["limit.d"] / t[r + "cpu"]),
        (f"floor: 10,000 trivial, (f) launchers ÷ GoogleTest, {shards} shards", "",
         lambda t, m: t["limit.f"] / t["gtest.shards.trivial"]),
        (f"floor: 2,000 × 1 ms work, (g) launchers ÷ GoogleTest, {shards} shards", "",
         lambda t, m: t["limit.g"] / t["gtest.shards.cpu"]),
        ("floor: 10,000 trivial, (f) launchers ÷ GoogleTest, serial", "",
         lambda t, m: t["limit.f"] / t["gtest.trivial"]),
        (f"floor: 2,000 writing 10 lines, (f)'s time for 2,000 threads ÷ GoogleTest, {shards} shards",
         "", lambda t, m: t["limit.f"] * WORK_TESTS / TRIVIAL_TESTS / t["gtest.shards.writing"]),
        ("floor: 10,000 trivial, (f) launchers ÷ (b) one coordinator", "",
         lambda t, m: t["limit.f"] / t["limit.b"]),
        ("floor: 2,000 × 1 ms work, (g) launchers ÷ (c) one coordinator", "",
         lambda t, m: t["limit.g"] / t["limit.c"]),
    ]
    for suite in PEER_SUITES:
        label = PEER_LABELS[suite]
        rows += [
            (f"{label}: runner ÷ GoogleTest, {shards} shards", SHARD_TARGETS.get(suite, ""),
             lambda t, m, suite=suite: t[r + suite] / t[f"gtest.shards.{suite}"]),
            (f"{label}: runner ÷ GoogleTest, serial", SERIAL_TARGETS.get(suite, ""),
             lambda t, m, suite=suite: t[r + suite] / t[f"gtest.{suite}"]),
            (f"{label}: runner ÷ Catch2, serial", "",
             lambda t, m, suite=suite: t[r + suite] / t[f"catch2.{suite}"]),
            (f"{label}: runner ÷ doctest, serial", "",
             lambda t, m, suite=suite: t[r + suite] / t[f"doctest.{suite}"]),
        ]
    # This build's workers only: a baseline may have none.
    for suite, target in (("cpu", "≤ 1.1"), ("mixed", "≤ 0.85"), ("writing", "≤ 1.5")):
        rows.append((f"{PEER_LABELS[suite]}, --workers {shards}: runner ÷ GoogleTest, {shards} shards",
                     target, lambda t, m, suite=suite:
                     t[f"r.{suite}.workers"] / t[f"gtest.shards.{suite}"]))
    rows.append((f"10,000 trivial, --workers {shards}: runner ÷ GoogleTest, serial", "≤ 3",
                 lambda t, m: t["r.trivial.workers"] / t["gtest.trivial"]))
    rows.append((f"10,000 trivial and one segfault, --workers {shards}: ÷ the trivial suite", "≤ 1.1",
                 lambda t, m: t["r.segfault.workers"] / t["r.trivial.workers"]))
    for suite in LAYER_WORKER_SUITES:
        rows.append((f"{PEER_LABELS[suite]}, GoogleTest sources on the layer, --workers {shards}: "
                     f"÷ GoogleTest, serial", "≤ 0.25",
                     lambda t, m, suite=suite: t[f"r.layer.{suite}.workers"] / t[f"gtest.{suite}"]))
    return rows + [
        ("2,000 writing 10 lines: extra cost of the writes, runner ÷ GoogleTest", "≤ 2",
         lambda t, m: extra_per_test(t, r) / extra_per_test(t, "gtest.")),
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
            if program.shards:
                seconds, rss = measure_shards(program, env)
            else:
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

    load_at_start = ", ".join(f"{value:.2f}" for value in os.getloadavg())
    all_programs = runner_programs(bin_dir, "r.") + reference_programs(bin_dir, threads)
    if args.baseline_dir:
        all_programs += runner_programs(os.path.join(args.baseline_dir, "bin"), "b.")
    times, memories = run_rounds(all_programs, args.runs,
                                 os.path.join(bin_dir, "bench_peak_memory"), env)

    load = ", ".join(f"{value:.2f}" for value in os.getloadavg())
    print(f"{datetime.date.today().isoformat()}, {os.cpu_count()} cores "
          f"({threads} available, the default thread count), {args.runs} runs, "
          f"work item {env['BENCH_WORK_ITERATIONS']} iterations (about 1 ms), "
          f"load average at the start {load_at_start}, at the end {load}")
    print()
    header = ["figure", "median", "target", "lowest", "highest"]
    if args.baseline_dir:
        header += ["baseline median", "this ÷ baseline"]
    print(table_row(header))
    print(table_row(["---"] * len(header)))
    for (label, target, compute), (_, _, baseline_compute) in zip(figures("r.", threads),
                                                                 figures("b.", threads)):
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
        memory = (f"{statistics.median(memories[program.key]):.0f} KiB" if not program.shards
                  else "")
        print(table_row([program.key, f"{statistics.median(times[program.key]):.3f} s", memory]))
    if args.baseline_dir:
        print()
        print(table_row(["program", "this ÷ baseline, same round: median", "lowest", "highest"]))
        print(table_row(["---"] * 4))
        for program in runner_programs(bin_dir, ""):
            ratios = [mine / theirs for mine, theirs in zip(times["r." + program.key],
                                                             times["b." + program.key])]
            print(table_row([program.key, format_value(statistics.median(ratios)),
                             format_value(min(ratios)), format_value(max(ratios))]))
    if not args.skip_store:
        print()
        print(table_row(["store operation, median of Google Benchmark's repetitions", "ratio",
                         "target", "store", "raw map"]))
        print(table_row(["---"] * 5))
        for row in store_rows(bin_dir, args.runs, env):
            print(row)


if __name__ == "__main__":
    main()
