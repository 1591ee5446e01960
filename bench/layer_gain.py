#!/usr/bin/env python3
"""What the test threads gain a GoogleTest suite on the GoogleTest layer: a table of medians.

The GoogleTest sources of the generated suites (2,000 tests of 1 ms of work each, and 1,000
tests of mixed work) run built against runner::gtest_main one test at a time (its default),
with --test-threads 4 and with one thread per available processor, and built against
GoogleTest, in the same rounds, the order reversed every other round, as compare.py runs its
programs. Each ratio is taken within a round, to the layer's default of that round.

    layer_gain.py --build-dir build-bench [--runs 11] [--work-iterations N]

The work item is calibrated to about 1 ms unless --work-iterations gives its iterations, so
that measurements made at different loads do the same work.
"""

import argparse
import datetime
import os
import statistics
import subprocess

from compare import _HARNESS_VARIABLES, Program, run_rounds, table_row

SUITES = {"cpu": "2,000 × 1 ms work", "mixed": "1,000 mixed work"}


def programs(bin_dir, suite, threads):
    """(label, program) of each run of one suite, the layer's default first."""
    layer = os.path.join(bin_dir, f"bench_layer_{suite}")
    return [
        ("layer, default (one test at a time)", Program(f"{suite}.default", [layer])),
        ("layer, `--test-threads 4`", Program(f"{suite}.threads4", [layer, "--test-threads", "4"])),
        (f"layer, `--test-threads {threads}`",
         Program(f"{suite}.threads{threads}", [layer, "--test-threads", str(threads)])),
        ("GoogleTest", Program(f"{suite}.gtest", [os.path.join(bin_dir, f"bench_gtest_{suite}")])),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build-bench")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--work-iterations", type=int)
    args = parser.parse_args()

    bin_dir = os.path.join(args.build_dir, "bin")
    threads = len(os.sched_getaffinity(0))
    env = {k: v for k, v in os.environ.items() if not _HARNESS_VARIABLES.match(k)}
    if args.work_iterations:
        env["BENCH_WORK_ITERATIONS"] = str(args.work_iterations)
    else:
        calibrated = subprocess.run([os.path.join(bin_dir, "bench_limits"), "calibrate", "1000"],
                                    stdout=subprocess.PIPE, check=True, env=env, text=True)
        env["BENCH_WORK_ITERATIONS"] = calibrated.stdout.strip()

    load_at_start = ", ".join(f"{value:.2f}" for value in os.getloadavg())
    runs = {suite: programs(bin_dir, suite, threads) for suite in SUITES}
    measured = [program for suite_runs in runs.values() for _, program in suite_runs]
    times, _ = run_rounds(measured, args.runs, os.path.join(bin_dir, "bench_peak_memory"), env)
    load = ", ".join(f"{value:.2f}" for value in os.getloadavg())
    print(f"{datetime.date.today().isoformat()}, {os.cpu_count()} cores ({threads} available), "
          f"{args.runs} rounds, work item {env['BENCH_WORK_ITERATIONS']} iterations, "
          f"load average at the start {load_at_start}, at the end {load}")
    print()
    print(table_row(["suite", "run", "median time", "÷ default, median", "lowest", "highest"]))
    print(table_row(["---"] * 6))
    for suite, suite_label in SUITES.items():
        default = times[runs[suite][0][1].key]
        for label, program in runs[suite]:
            ratios = [t / d for t, d in zip(times[program.key], default)]
            print(table_row([suite_label, label,
                             f"{statistics.median(times[program.key]):.3f} s",
                             f"{statistics.median(ratios):.2f}", f"{min(ratios):.2f}",
                             f"{max(ratios):.2f}"]))


if __name__ == "__main__":
    main()
