#!/usr/bin/env python3
"""Writes one benchmark suite as C++ sources, for this runner or for GoogleTest.

Both sides come from the same list of tests (names and bodies), so that a comparison measures
the harness and not the tests. The tests are split over several files, because one file with
thousands of GoogleTest tests takes the compiler minutes.

    generate_suite.py --kind trivial --count 10000 --side runner --per-file 1000 --out-dir DIR

writes DIR/tests_0.cpp, DIR/tests_1.cpp, ... Both kinds of program get their `main` from their
harness: runner_main, which runs every registered test sorted by name, and gtest_main.
"""

import argparse
import os

# Each kind: the headers its bodies need, and the body of test number `index` named `name`.
# Bodies are written once and shared by both sides; only the failing check differs in form.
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
}

FAILED_CHECK = {
    "runner": " CHECK_EQ(1 + 1, 3);",
    "gtest": " ASSERT_EQ(1 + 1, 3);",
}

HEADERS = {
    "runner": ["runner/test.hpp"],
    "gtest": ["gtest/gtest.h"],
}


def test_names(kind, count):
    # Zero-padded, so that the runner's order (by name) is the order of the list.
    width = len(str(count - 1))
    return [f"{kind}_{index:0{width}d}" for index in range(count)]


def test_file(side, kind, names, first_index):
    lines = [f'#include "{header}"' for header in HEADERS[side] + KINDS[kind]["includes"]]
    lines.append("")
    body = KINDS[kind]["body"]
    for offset, name in enumerate(names):
        code = body(side, first_index + offset, name)
        if side == "runner":
            lines.append(f"TC({name}) {{ {code} }}")
        else:
            lines.append(f"TEST({kind.capitalize()}, {name}) {{ {code} }}")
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
