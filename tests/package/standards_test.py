"""Consumers at their own C++ standard: the GoogleTest layer's headers from C++17 and the
runner's own from C++20, under GCC and Clang, strict and GNU; suites of tests/package/standards/
built with CMake (find_package on an installed prefix), and with pkg-config and the plain
compilers, and run. One program mixes a C++17 and a C++23 file, the C++17 one checking the test
descriptor's layout against the library's."""

import concurrent.futures
import os
import shutil
import subprocess
import tempfile
import unittest

import e2e

BUILD_DIR = os.environ["RUNNER_BUILD_DIR"]
GENERATOR = os.environ.get("RUNNER_GENERATOR", "Ninja")
# The compiler the library was built with, which gives the layout the library has.
LIBRARY_COMPILER = os.environ["RUNNER_CXX_COMPILER"]
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "standards")
COMPILERS = {"gcc": "g++", "clang": "clang++-19"}
WARNINGS = ["-Wall", "-Wextra", "-Wpedantic", "-Werror"]
STANDARDS = {"17": ["c++17", "gnu++17"], "20": ["c++20", "gnu++20"], "23": ["c++23", "gnu++23"]}

# program: (sources, pkg-config package, the standard of each source)
PROGRAMS = {
    "layer_17": (["layer_17.cpp"], "runner_gtest_main", ["c++17"]),
    "layer_20": (["layer_20.cpp"], "runner_gtest_main", ["c++20"]),
    "runner_20": (["runner_20.cpp"], "runner_main", ["c++20"]),
    "mixed": (["mixed_17.cpp", "mixed_23.cpp"], "runner_gtest_main", ["c++17", "c++23"]),
}


def run(command, cwd, env=None):
    return subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


def layer_run(names):
    lines = "".join(f"test {name} ... ok\n" for name in names)
    return (f"\nrunning {len(names)} tests\n{lines}\ntest result: ok. {len(names)} passed; "
            "0 failed; 0 ignored; 0 measured; 0 filtered out; finished in {time}\n\n").encode()


SHARED_LAYER_TESTS = ["Polygon.HasThreeCorners", "Sized/0.TakesAtLeastAByte",
                      "Sized/1.TakesAtLeastAByte", "Sized/2.TakesAtLeastAByte",
                      "Printer.ShowsValuesAsGoogleTestDoes", "Assertions.CompareTextsAndNumbers",
                      "Numbers/Zero/0.IsFalse", "Numbers/Zero/1.IsFalse"]
SQUARES = [f"Signs/Square.IsNeverNegative/{index}" for index in range(3)]

RUNNER_RUN = b"""
running 17 tests
test adds ... ok
test alone ... ok
test checks::every_check_passes ... ok
test checks::every_expectation_passes ... ok
test counts_shared ... ok
test doubles::two ... ok
test doubles::zero ... ok
test joins_its_thread ... ok
test labelled ... ok
test needs_a_server ... ignored, no server here
test panics_as_expected - should panic ... ok
test panics_at_all - should panic ... ok
test sizes::i32 ... ok
test sizes::pair ... ok
test skips_itself ... ignored, not today
test uses_the_fixture ... ok
test writes_its_scratch ... ok

test result: ok. 15 passed; 0 failed; 2 ignored; 0 measured; 0 filtered out; finished in {time}

"""


def mixed_run(compiler):
    """The mixed program's report. GCC has no column for a C++17 file's assertion."""
    line_17, column_17 = source_line("mixed_17.cpp", "EXPECT_EQ(1 + 1, 3)")
    line_23, column_23 = source_line("mixed_23.cpp", "EXPECT_EQ(2 + 2, 5)")
    place_17 = f"{HERE}/mixed_17.cpp:{line_17}" + ("" if compiler == "gcc" else f":{column_17}")
    place_23 = f"{HERE}/mixed_23.cpp:{line_23}:{column_23}"
    report = (
        "\nrunning 5 tests\n"
        "test Shared.SetUpOnceFromCpp17 ... ok\n"
        "test Shared.SetUpOnceFromCpp23 ... ok\n"
        "test Cpp17.FailsWithAMessage ... FAILED\n"
        "test Cpp23.SeesTheStandardLibraryOfItsOwn ... ok\n"
        "test Cpp23.FailsWithAMessage ... FAILED\n\nfailures:\n\n"
        "---- Cpp17.FailsWithAMessage stdout ----\n"
        f"\nthread 'Cpp17.FailsWithAMessage' ({{id}}) failed a check at {place_17}:\n"
        "Expected equality of these values:\n  1 + 1\n    Which is: 2\n  3\nfrom C++17\n\n"
        "---- Cpp23.FailsWithAMessage stdout ----\n"
        f"\nthread 'Cpp23.FailsWithAMessage' ({{id}}) failed a check at {place_23}:\n"
        "Expected equality of these values:\n  2 + 2\n    Which is: 4\n  5\nfrom C++23\n\n"
        "\nfailures:\n    Cpp17.FailsWithAMessage\n    Cpp23.FailsWithAMessage\n\n"
        "test result: FAILED. 3 passed; 2 failed; 0 ignored; 0 measured; 0 filtered out; "
        "finished in {time}\n\n")
    return report.encode()


def source_line(name, text):
    with open(os.path.join(HERE, name), encoding="utf-8") as source:
        found = [(row, line.index(text) + 1) for row, line in enumerate(source, start=1)
                 if text in line]
    assert len(found) == 1, f"{text} is on {len(found)} lines of {name}"
    return found[0]


EXPECTED = {
    "layer_17": lambda compiler: layer_run(SHARED_LAYER_TESTS + ["Text.U8LiteralIsPlainChar"] + SQUARES),
    "layer_20": lambda compiler: layer_run(SHARED_LAYER_TESTS + ["Text.U8LiteralIsChar8", "Span.AddsUp"] + SQUARES),
    "runner_20": lambda compiler: RUNNER_RUN,
    "mixed": mixed_run,
}
STATUS = {"layer_17": 0, "layer_20": 0, "runner_20": 0, "mixed": 101}


class Standards(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="runner-standards-")
        cls.prefix = os.path.join(cls.root, "prefix")
        installed = run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix], cwd=cls.root)
        assert installed.returncode == 0, installed.stdout
        cls.pkg_env = {**os.environ, "PKG_CONFIG_PATH": os.path.join(cls.prefix, "lib", "pkgconfig")}
        packages = ("runner", "runner_main", "runner_gtest", "runner_gtest_main")
        cls.cflags, cls.libs = ({package: run(["pkg-config", kind, package], cwd=cls.root,
                                              env=cls.pkg_env).stdout.split()
                                 for package in packages} for kind in ("--cflags", "--libs"))
        probe = os.path.join(cls.root, "layout_probe")
        built = run([LIBRARY_COMPILER, "-std=c++23", *WARNINGS, os.path.join(HERE, "layout_probe.cpp"),
                     *cls.cflags["runner"], *cls.libs["runner"], "-o", probe], cwd=cls.root)
        assert built.returncode == 0, built.stdout
        cls.layout = run([probe], cwd=cls.root).stdout.split()
        # Every build at once: they are independent and each takes a few seconds.
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            cmake = {compiler: pool.submit(cls.build_with_cmake, compiler) for compiler in COMPILERS}
            plain = {(compiler, program): pool.submit(cls.build_plain, compiler, program)
                     for compiler in COMPILERS for program in PROGRAMS}
            cls.cmake = {key: future.result() for key, future in cmake.items()}
            cls.plain = {key: future.result() for key, future in plain.items()}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    @classmethod
    def build_with_cmake(cls, compiler):
        build = os.path.join(cls.root, f"cmake-{compiler}")
        configured = run(["cmake", "-S", HERE, "-B", build, "-G", GENERATOR,
                          f"-DCMAKE_CXX_COMPILER={COMPILERS[compiler]}",
                          f"-DCMAKE_PREFIX_PATH={cls.prefix}",
                          "-DLIBRARY_LAYOUT=" + " ".join(cls.layout)], cwd=cls.root)
        if configured.returncode != 0:
            return build, configured
        return build, run(["cmake", "--build", build, "--parallel", "2"], cwd=cls.root)

    @classmethod
    def build_plain(cls, compiler, program):
        """The program built with the compiler itself and pkg-config's flags, each source at
        its own standard."""
        folder = os.path.join(cls.root, f"plain-{compiler}-{program}")
        os.makedirs(folder)
        sources, package, standards = PROGRAMS[program]
        objects = []
        for source, standard in zip(sources, standards):
            extra = cls.layout if source == "mixed_17.cpp" else []
            obj = os.path.join(folder, source + ".o")
            compiled = run([COMPILERS[compiler], f"-std={standard}", *WARNINGS, *extra, "-c",
                            os.path.join(HERE, source), *cls.cflags[package], "-o", obj], cwd=folder)
            if compiled.returncode != 0:
                return folder, compiled
            objects.append(obj)
        executable = os.path.join(folder, program)
        return executable, run([COMPILERS[compiler], *objects, *cls.libs[package], "-o", executable],
                               cwd=folder)

    def check_program(self, executable, program, compiler):
        # The runner's own report, which the layer gives with --format as well.
        done = e2e.run(executable, ["--format", "pretty", "--test-threads", "1"])
        self.assertEqual((done.status, e2e.normalize(done.stdout), done.stderr),
                         (STATUS[program], EXPECTED[program](compiler), b""))

    def test_pkg_config_leaves_the_standard_to_the_consumer(self):
        for package in self.cflags:
            flags = self.cflags[package] + self.libs[package]
            with self.subTest(package=package):
                self.assertIn("-pthread", flags)
                self.assertEqual([flag for flag in flags if flag.startswith("-std")], [])

    def test_the_public_headers_compile_alone_at_each_standard(self):
        include = os.path.join(self.prefix, "include", "runner")
        headers = {"gtest": ("#include <gtest/gtest.h>\n#include <gtest/gtest_prod.h>\n",
                             ["17", "20", "23"]),
                   "runner": ('#include "runner/test.hpp"\n#include "runner/expect.hpp"\n'
                              '#include "runner/temp_dir.hpp"\n#include "platform/thread.hpp"\n',
                              ["20", "23"])}
        jobs = []
        with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
            for name, (text, levels) in headers.items():
                source = os.path.join(self.root, f"{name}_headers.cpp")
                with open(source, "w") as out:
                    out.write(text)
                for compiler, command in COMPILERS.items():
                    for level in levels:
                        for standard in STANDARDS[level]:
                            jobs.append(((name, compiler, standard), pool.submit(
                                run, [command, f"-std={standard}", "-fsyntax-only", *WARNINGS,
                                      f"-I{include}", f"-I{include}/runner/gtest/include", source],
                                self.root)))
        for (name, compiler, standard), job in jobs:
            with self.subTest(headers=name, compiler=compiler, standard=standard):
                done = job.result()
                self.assertEqual((done.returncode, done.stdout), (0, ""))

    def test_cmake_consumers_build_and_run_at_their_own_standards(self):
        for compiler, (build, done) in self.cmake.items():
            with self.subTest(compiler=compiler):
                self.assertEqual(done.returncode, 0, done.stdout)
                for program in PROGRAMS:
                    with self.subTest(program=program):
                        self.check_program(os.path.join(build, program), program, compiler)

    def test_pkg_config_and_the_plain_compilers_build_and_run_them_too(self):
        for (compiler, program), (executable, done) in self.plain.items():
            with self.subTest(compiler=compiler, program=program):
                self.assertEqual(done.returncode, 0, done.stdout)
                self.check_program(executable, program, compiler)


if __name__ == "__main__":
    unittest.main()
