# The two commands of the README: `make run` and `make test`.
PRESET ?= default
BUILD_DIR := build
ARGS ?=

.PHONY: run test build tsan bench clean format

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET)

# Builds only the program and what it links, then runs it.
run:
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) --target repository_persistence_tests
	@./$(BUILD_DIR)/bin/repository_persistence_tests $(ARGS)

# Every test: the default build through CTest, the ThreadSanitizer build of the runner's tests,
# then every test again in the AddressSanitizer and UndefinedBehaviorSanitizer build and in the
# Clang build. After each CTest run the verdicts so far are the last lines; the first failing
# configuration stops it.
SUMMARY := $(BUILD_DIR)/make-test-summary.txt
test: build
	@rm -f $(SUMMARY)
	tools/ctest-summary $(SUMMARY) default --preset default
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan
	tools/ctest-summary $(SUMMARY) tsan --preset tsan -L tsan
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	tools/ctest-summary $(SUMMARY) asan --preset asan
	cmake --preset clang >/dev/null
	cmake --build --preset clang
	tools/ctest-summary $(SUMMARY) clang --preset clang

# The benchmarks against GoogleTest and the bare-thread limits (bench/README.md); not part of
# `make test`. BENCH_ARGS="--runs 3" passes options to the comparison.
BENCH_ARGS ?=
bench:
	cmake --preset bench >/dev/null
	cmake --build --preset bench
	python3 bench/compare.py --build-dir build-bench $(BENCH_ARGS)

clean:
	rm -rf build build-tsan build-asan build-bench build-clang build-m32

format:
	clang-format -i $$(git ls-files '*.cpp' '*.hpp')
