#!/bin/sh
# Builds the terminfo fuzz target with clang's libFuzzer and AddressSanitizer, then runs it
# for a bounded time from a corpus of real descriptions. Exit 77 means skipped.
# Usage: run_fuzz.sh SOURCE_ROOT WORK_DIR SECONDS
set -u
root=$1
work=$2
seconds=$3

compiler=$(command -v clang++ || true)
if [ -z "$compiler" ]; then
    echo "skipped: clang++ is not installed"
    exit 77
fi

mkdir -p "$work/corpus"
terminal="$root/runner/format/terminal"
if ! "$compiler" -std=c++2b -O1 -g -fsanitize=fuzzer,address -I"$root" \
    "$root/tests/terminal/fuzz/terminfo_fuzz.cpp" "$terminal/terminfo_parser.cpp" \
    "$terminal/terminfo_description.cpp" "$terminal/terminfo_names.cpp" \
    "$terminal/parameterized_string.cpp" "$terminal/parameterized_tokens.cpp" -o "$work/terminfo_fuzz" 2>"$work/compile.log"; then
    if grep -q -i -e 'fuzzer' -e 'cannot find' "$work/compile.log"; then
        cat "$work/compile.log"
        echo "skipped: clang's libFuzzer runtime is missing"
        exit 77
    fi
    cat "$work/compile.log"
    exit 1
fi

for name in x/xterm x/xterm-256color l/linux v/vt100; do
    if [ -f "/lib/terminfo/$name" ]; then
        cp "/lib/terminfo/$name" "$work/corpus/$(basename "$name")"
    fi
done
printf '\033[%%?%%p1%%{8}%%<%%t3%%p1%%d%%e38;5;%%p1%%d%%;m' >"$work/corpus/setaf"
printf '%%p1%%PA%%gA%%{3}%%*%%:-#8.3x%%i%%p2%%c%%l%%e%%;' >"$work/corpus/operators"

cd "$work" || exit 1
exec "$work/terminfo_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work/corpus"
