"""The runner as a dependency of another CMake project: a small project of its own, written
into a temporary folder, takes the runner through find_package on an installed prefix, through
add_subdirectory and through FetchContent, and hands its tests to CTest with
runner_discover_tests."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import e2e

SOURCE_DIR = os.environ["RUNNER_SOURCE_DIR"]
BUILD_DIR = os.environ["RUNNER_BUILD_DIR"]
GENERATOR = os.environ.get("RUNNER_GENERATOR", "Ninja")

SHAPES_HPP = """\
#pragma once
namespace shapes {
int area(int side);
int perimeter(int side);
}
"""

SHAPES_CPP = """\
#include "shapes.hpp"
namespace shapes {
int area(int side) { return side * side; }
int perimeter(int side) { return 3 * side; }
}
"""

# The tests are spread over two files that register themselves; renaming one test in a build
# the listing has not seen shows a stale CTest entry.
AREA_TESTS_CPP = """\
#include <cstdlib>

#include "runner/test.hpp"
#include "shapes.hpp"

TC(aborts) { std::abort(); }

#ifdef SHAPES_RENAMED
TC(area_of_a_square) { CHECK_EQ(shapes::area(2), 4); }
#else
TC(area_of_square) { CHECK_EQ(shapes::area(2), 4); }
#endif

TC(area_of_zero) { CHECK_EQ(shapes::area(0), 0); }

BM(bench_area) {
    bencher.iter([] { return shapes::area(7); });
}
"""

PERIMETER_TESTS_CPP = """\
#include <string>

#include "runner/test.hpp"
#include "shapes.hpp"

static void expect_equal(int actual, int expected) {
    if (actual != expected) {
        platform::panic(std::to_string(actual) + " is not " + std::to_string(expected));
    }
}

TC(needs_a_plotter, ignore("no plotter here")) { platform::panic("plotted"); }

TC(perimeter_of_square) { expect_equal(shapes::perimeter(2), 8); }
"""

BROKEN_LISTING_CPP = """\
#include <cstdio>
int main() {
    std::fputs("this program cannot list its tests\\n", stderr);
    return 3;
}
"""

# How each way makes the runner's targets and runner_discover_tests known.
TAKE_RUNNER = {
    "find_package": "find_package(runner 0.1 CONFIG REQUIRED)\n",
    "add_subdirectory": "add_subdirectory({source} runner)\n",
    "fetchcontent": "include(FetchContent)\n"
                    "FetchContent_Declare(runner SOURCE_DIR {source})\n"
                    "FetchContent_MakeAvailable(runner)\n",
}

CMAKE_LISTS = """\
cmake_minimum_required(VERSION 3.25)
project(shapes LANGUAGES CXX)
include(CTest)
{take_runner}
add_library(shapes STATIC shapes.cpp)
target_include_directories(shapes PUBLIC ${{CMAKE_CURRENT_SOURCE_DIR}})

# Test files in an object library keep every test; so does a static library linked whole.
add_library(shape_cases OBJECT area_tests.cpp perimeter_tests.cpp)
target_link_libraries(shape_cases PUBLIC shapes runner::runner)
add_executable(shapes_tests)
target_link_libraries(shapes_tests PRIVATE shape_cases runner::main)
runner_discover_tests(shapes_tests
    TEST_PREFIX shapes.
    EXTRA_ARGS --test-threads 1
    PROPERTIES TIMEOUT 30 LABELS "consumer;geometry"
    DISCOVERY_MODE {mode})

add_library(shape_cases_static STATIC area_tests.cpp perimeter_tests.cpp)
target_link_libraries(shape_cases_static PUBLIC shapes runner::runner)
add_executable(shapes_tests_whole_archive nothing_else.cpp)
target_link_libraries(shapes_tests_whole_archive PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,shape_cases_static>" runner::main)

# The same tests with one of them renamed, never discovered.
add_executable(shapes_tests_renamed area_tests.cpp perimeter_tests.cpp)
target_compile_definitions(shapes_tests_renamed PRIVATE SHAPES_RENAMED)
target_link_libraries(shapes_tests_renamed PRIVATE shapes runner::main)

if(WITH_BROKEN_LISTING)
    add_executable(broken_listing broken_listing.cpp)
    runner_discover_tests(broken_listing DISCOVERY_MODE {mode})
endif()
"""

OWN_TESTS = ["shapes.aborts", "shapes.area_of_square", "shapes.area_of_zero", "shapes.bench_area",
             "shapes.needs_a_plotter", "shapes.perimeter_of_square"]


# The runner build's own flags (-m32 among them), so that the consumer links its libraries.
BUILD_FLAGS = ([f"-DCMAKE_CXX_FLAGS={os.environ['PROJECT_CXX_FLAGS']}"]
               if os.environ.get("PROJECT_CXX_FLAGS") else [])


def run(command, cwd, check=True):
    done = subprocess.run(command, cwd=cwd, env=e2e.clean_environment(), stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
    if check and done.returncode != 0:
        raise AssertionError(f"{' '.join(command)} ended with {done.returncode}:\n{done.stdout}")
    return done


def line_of(text, marker):
    return next(number for number, line in enumerate(text.splitlines(), 1) if marker in line)


class Consumer:
    """One consumer project in its own folder, configured and built."""

    def __init__(self, root, way, mode, cache=()):
        self.source = os.path.join(root, "shapes")
        self.build = os.path.join(root, "shapes-build")
        os.makedirs(self.source)
        take = TAKE_RUNNER[way].format(source=SOURCE_DIR)
        files = {"CMakeLists.txt": CMAKE_LISTS.format(take_runner=take, mode=mode),
                 "shapes.hpp": SHAPES_HPP, "shapes.cpp": SHAPES_CPP,
                 "area_tests.cpp": AREA_TESTS_CPP, "perimeter_tests.cpp": PERIMETER_TESTS_CPP,
                 "broken_listing.cpp": BROKEN_LISTING_CPP,
                 "nothing_else.cpp": "// CMake wants one source of the executable's own.\n"}
        for name, text in files.items():
            with open(os.path.join(self.source, name), "w") as out:
                out.write(text)
        # The consumer needs none of the runner project's own test tools.
        run(["cmake", "-S", self.source, "-B", self.build, "-G", GENERATOR,
             "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
             "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON",
             "-DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_Curses=ON",
             *BUILD_FLAGS, *cache], cwd=root)
        self.build_output = run(["cmake", "--build", self.build], cwd=root).stdout

    def ctest(self, *args, check=False):
        return run(["ctest", "--test-dir", self.build, *args], cwd=self.build, check=check)

    def listed_tests(self):
        shown = json.loads(self.ctest("--show-only=json-v1", check=True).stdout)
        return {test["name"]: test for test in shown["tests"]}

    def results(self, *args):
        """Runs ctest and hands back its status and each test's status from its JUnit file."""
        junit = os.path.join(self.build, "ctest.xml")
        done = self.ctest("--output-on-failure", "--output-junit", junit, *args)
        cases = ElementTree.parse(junit).getroot().iter("testcase")
        return done, {case.get("name"): case.get("status") for case in cases}

    def executable(self, name):
        return os.path.join(self.build, name)


class ConsumerProject(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="runner-consumer-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)

    def install_prefix(self):
        prefix = os.path.join(self.root, "prefix")
        run(["cmake", "--install", BUILD_DIR, "--prefix", prefix], cwd=self.root)
        return prefix

    def check_consumer(self, consumer):
        listed = consumer.listed_tests()
        with self.subTest("ctest -N lists exactly the consumer's tests"):
            self.assertEqual(sorted(listed), OWN_TESTS)
            names = re.findall(r"Test +#\d+: (\S+)", consumer.ctest("-N", check=True).stdout)
            self.assertEqual(sorted(names), OWN_TESTS)

        with self.subTest("commands, labels, disabled and the given properties"):
            executable = consumer.executable("shapes_tests")
            for name, test in listed.items():
                short = name.removeprefix("shapes.")
                self.assertEqual(test["command"],
                                 [executable, "--exact", short, "--test-threads", "1"])
                properties = {p["name"]: p["value"] for p in test["properties"]}
                self.assertEqual(properties["TIMEOUT"], 30)
                expected_labels = ["consumer", "geometry"]
                if short == "bench_area":
                    expected_labels.insert(0, "benchmark")
                self.assertEqual(properties["LABELS"], expected_labels)
                self.assertEqual(properties.get("DISABLED", False), short == "needs_a_plotter")

        with self.subTest("DEF_SOURCE_LINE points at each declaration"):
            sources = {}
            for name in ("area_tests.cpp", "perimeter_tests.cpp"):
                with open(os.path.join(consumer.source, name)) as text:
                    sources[os.path.join(consumer.source, name)] = text.read()
            with open(os.path.join(consumer.build, "shapes_tests_runner_tests.cmake")) as tests:
                generated = tests.read()
            for name in OWN_TESTS:
                short = name.removeprefix("shapes.")
                path, text = next((p, t) for p, t in sources.items() if f"({short})" in t or f"({short}," in t)
                line = line_of(text, f"({short}")
                self.assertIn(f"DEF_SOURCE_LINE [[{path}:{line}]]", generated)

        with self.subTest("a static library of tests linked whole keeps every test"):
            listed = e2e.run(consumer.executable("shapes_tests_whole_archive"), ["--list"])
            self.assertEqual(listed.status, 0)
            self.assertEqual(listed.stdout.decode().splitlines()[-1], "5 tests, 1 benchmark")

        with self.subTest("ctest -j 4: the failing and the crashing test fail alone"):
            done, statuses = consumer.results("-j", "4")
            self.assertNotEqual(done.returncode, 0)
            self.assertEqual(statuses, {
                "shapes.aborts": "fail", "shapes.area_of_square": "run",
                "shapes.area_of_zero": "run", "shapes.bench_area": "run",
                "shapes.needs_a_plotter": "disabled", "shapes.perimeter_of_square": "fail"})
            self.assertIn("shapes.needs_a_plotter (Disabled)", done.stdout)
            self.assertIn("6 is not 8", done.stdout)

        with self.subTest("a benchmark is selected by its label"):
            done, statuses = consumer.results("-L", "benchmark")
            self.assertEqual(done.returncode, 0, done.stdout)
            self.assertEqual(statuses, {"shapes.bench_area": "run"})

    def check_no_warning_flags(self, consumer):
        with open(os.path.join(consumer.build, "compile_commands.json")) as commands:
            for entry in json.load(commands):
                if entry["file"].startswith(consumer.source):
                    self.assertNotIn("-Werror", entry["command"])
                    self.assertNotIn("-Wall", entry["command"])

    def test_find_package_on_an_installed_prefix(self):
        prefix = self.install_prefix()
        with self.subTest("the installed files"):
            include = os.path.join(prefix, "include")
            self.assertEqual(os.listdir(include), ["runner"])
            self.assertEqual(sorted(os.listdir(os.path.join(include, "runner"))), ["platform", "runner"])
            for header in ("runner/runner/runner.hpp", "runner/runner/test_markers.hpp",
                           "runner/runner/hard_end/startup.hpp"):
                self.assertTrue(os.path.isfile(os.path.join(include, header)), header)
            package = os.path.join(prefix, "lib", "cmake", "runner")
            for name in ("runner-config.cmake", "runner-config-version.cmake",
                         "runner-targets.cmake", "RunnerDiscoverTests.cmake"):
                self.assertTrue(os.path.isfile(os.path.join(package, name)), name)
            with open(os.path.join(package, "runner-config-version.cmake")) as version:
                self.assertIn('set(PACKAGE_VERSION "0.1.0")', version.read())
            libraries = [name for name in os.listdir(os.path.join(prefix, "lib")) if name.endswith(".a")]
            self.assertIn("libplatform.a", libraries)
            self.assertIn("librunner.a", libraries)
            for name in libraries:
                self.assertRegex(name, r"^lib(platform|runner|runner_\w+)\.a$")
        consumer = Consumer(self.root, "find_package", "POST_BUILD", [f"-DCMAKE_PREFIX_PATH={prefix}"])
        self.check_consumer(consumer)
        self.check_no_warning_flags(consumer)

        with self.subTest("a test renamed since the listing fails"):
            shutil.copy2(consumer.executable("shapes_tests_renamed"), consumer.executable("shapes_tests"))
            done, statuses = consumer.results("-R", r"^shapes\.area_of_square$")
            self.assertNotEqual(done.returncode, 0)
            self.assertEqual(statuses, {"shapes.area_of_square": "fail"})

    def test_add_subdirectory_lists_again_before_each_ctest_run(self):
        consumer = Consumer(self.root, "add_subdirectory", "PRE_TEST")
        self.check_consumer(consumer)
        self.check_no_warning_flags(consumer)
        with self.subTest("only what the consumer links is built"):
            built = [name for _, _, files in os.walk(consumer.build) for name in files]
            for program in ("repository_persistence_tests", "runner_fixture", "libservice.a"):
                self.assertNotIn(program, built)
        with self.subTest("a newer executable is listed again"):
            os.replace(consumer.executable("shapes_tests_renamed"), consumer.executable("shapes_tests"))
            os.utime(consumer.executable("shapes_tests"))  # as a fresh link would leave it
            listed = consumer.listed_tests()
            self.assertIn("shapes.area_of_a_square", listed)
            self.assertNotIn("shapes.area_of_square", listed)

    def test_fetchcontent_from_a_local_path(self):
        consumer = Consumer(self.root, "fetchcontent", "POST_BUILD")
        self.check_consumer(consumer)

    def test_a_program_that_cannot_list_fails_the_build_or_the_ctest_run(self):
        prefix = self.install_prefix()
        for mode in ("POST_BUILD", "PRE_TEST"):
            with self.subTest(mode):
                root = os.path.join(self.root, mode)
                os.makedirs(root)
                cache = [f"-DCMAKE_PREFIX_PATH={prefix}", "-DWITH_BROKEN_LISTING=ON"]
                if mode == "POST_BUILD":
                    with self.assertRaises(AssertionError) as failed:
                        Consumer(root, "find_package", mode, cache)
                    report = str(failed.exception)
                else:
                    consumer = Consumer(root, "find_package", mode, cache)
                    done = consumer.ctest("-N")
                    self.assertNotEqual(done.returncode, 0)
                    report = done.stdout
                self.assertIn("Listing the tests of broken_listing failed (3)", report)
                self.assertIn("this program cannot list its tests", report)


if __name__ == "__main__":
    unittest.main()
