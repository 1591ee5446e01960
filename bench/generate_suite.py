#!/usr/bin/env python3
"""Writes one benchmark suite as C++ sources, for this runner, GoogleTest, Catch2 or doctest.

Every side comes from the same list of tests (names and bodies), so that a comparison measures
the harness and not the tests. The tests are split over several files, because one file with
thousands of GoogleTest tests takes the compiler minutes.

    generate_suite.py --kind trivial --count 10000 --side runner --per-file 1000 --out-dir DIR

writes DIR/tests_0.cpp, DIR/tests_1.cpp, ... Every program gets its `main` from its harness:
runner_main, which runs every registered test sorted by name, gtest_main, and the main that
Catch2 and doctest define in the first file.
"""

import argparse
import math
import os
import random

# Each kind: the headers its bodies need, and the body of test number `index` named `name`.
# Bodies are written once and shared by every side; only the failing check differs in form.
KINDS = {
    "trivial": {
        "includes": [],
        "body": lambda side, index, name: "",
    },
    "cpu": {
        "includes": ["bench/work/cpu_work.hpp"],
        "body": lambda side, index, name: "bench::run_work_item();",
    },
    "writing": {
        "includes": ["bench/work/test_output.hpp"],
        "body": lambda side, index, name: f'bench::write_test_lines("{name}");',
    },
    # Every tenth test fails after writing its lines.
    "failing": {
        "includes": ["bench/work/test_output.hpp"],
        "body": lambda side, index, name: f'bench::write_test_lines("{name}");'
        + (FAILED_CHECK[side] if index % 10 == 9 else ""),
    },
    "mixed": {
        "includes": ["bench/work/cpu_work.hpp", "bench/work/test_output.hpp"],
        "body": lambda side, index, name: mixed_body(index, name),
    },
    # The trivial suite with one more test, in the middle, that writes through a null pointer:
    # for runs in worker processes, where it costs one worker.
    "segfault": {
        "includes": [],
        "body": lambda side, index, name: (
            "volatile int* nowhere = nullptr; *nowhere = 1;" if index == 5000 else ""),
    },
    "sleeping": {
        "includes": ["bench/work/cpu_work.hpp"],
        "body": lambda side, index, name: "bench::sleep_for_microseconds(2000);",
    },
}

FAILED_CHECK = {
    "runner": " CHECK_EQ(1 + 1, 3);",
    "gtest": " ASSERT_EQ(1 + 1, 3);",
    "catch2": " REQUIRE(1 + 1 == 3);",
    "doctest": " REQUIRE(1 + 1 == 3);",
}

HEADERS = {
    "runner": ["runner/test.hpp"],
    "gtest": ["gtest/gtest.h"],
    "catch2": ["catch2/catch.hpp"],
    "doctest": ["doctest/doctest.h"],
}

# What the first file of a side defines before its headers, so that it holds the main.
MAIN_DEFINE = {
    "catch2": "CATCH_CONFIG_MAIN",
    "doctest": "DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN",
}

# The mixed suite's work: the same on every side and in every build, from this seed.
MIXED_SEED = 20261220


def log_uniform(rng, low, high):
    return math.exp(rng.uniform(math.log(low), math.log(high)))


def mixed_work(index):
    """(microseconds of work, blocks allocated, writes lines) of the mixed suite's test `index`:
    most tests work 10 to 200 µs, one in 40 works 5 to 50 ms; one in 5 allocates, one in 20
    writes."""
    rng = random.Random(MIXED_SEED * 100003 + index)
    long_tail = rng.random() < 0.025
    microseconds = log_uniform(rng, 5000, 50000) if long_tail else log_uniform(rng, 10, 200)
    blocks = rng.randint(10, 1000) if rng.random() < 0.2 else 0
    writes = rng.random() < 0.05
    return round(microseconds), blocks, writes


def mixed_body(index, name):
    microseconds, blocks, writes = mixed_work(index)
    code = f"bench::work_for_microseconds({microseconds});"
    if blocks:
        code += f" bench::allocate_blocks({blocks});"
    if writes:
        code += f' bench::write_test_lines("{name}");'
    return code


def test_names(kind, count):
    # Zero-padded, so that the runner's order (by name) is the order of the list.
    width = len(str(count - 1))
    return [f"{kind}_{index:0{width}d}" for index in range(count)]


def test_file(side, kind, names, first_index):
    lines = []
    if first_index == 0 and side in MAIN_DEFINE:
        lines.append(f"#define {MAIN_DEFINE[side]}")
    lines += [f'#include "{header}"' for header in HEADERS[side] + KINDS[kind]["includes"]]
    lines.append("")
    body = KINDS[kind]["body"]
    for offset, name in enumerate(names):
        code = body(side, first_index + offset, name)
        if side == "runner":
            lines.append(f"TC({name}) {{ {code} }}")
        elif side == "gtest":
            lines.append(f"TEST({kind.capitalize()}, {name}) {{ {code} }}")
        else:
            lines.append(f'TEST_CASE("{name}") {{ {code} }}')
    return "\n".join(lines) + "\n"


def write_if_changed(path, text):
    # An unchanged file keeps its time stamp, so nothing recompiles needlessly.
    if os.path.exists(path):
        with open(path, encoding="utf-8") as existing:
            if existing.read() == text:
                return
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kind", choices=sorted(KINDS), required=True)
    parser.add_argument("--count", type=int, required=True)
    parser.add_argument("--side", choices=sorted(HEADERS), required=True)
    parser.add_argument("--per-file", type=int, required=True)
    parser.add_argument("--out-dir", required=True)
    args = parser.parse_args()

    os.makedirs(args.out_dir, exist_ok=True)
    names = test_names(args.kind, args.count)
    for number, first in enumerate(range(0, len(names), args.per_file)):
        chunk = names[first:first + args.per_file]
        path = os.path.join(args.out_dir, f"tests_{number}.cpp")
        write_if_changed(path, test_file(args.side, args.kind, chunk, first))


if __name__ == "__main__":
    main()
