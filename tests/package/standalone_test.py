"""The runner built on its own, as a user installs it: the guide's install recipe run as written
(with a build folder and a prefix of the test's own), a MinSizeRel build, the test tools
found or not, the version check of the configure, and the guide's two-file example built against
the installed prefix with pkg-config and plain g++."""

import json
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

import e2e

SOURCE_DIR = os.environ["RUNNER_SOURCE_DIR"]
GENERATOR = os.environ.get("RUNNER_GENERATOR", "Ninja")
# The compiler of the build that runs this test: g++ 12 or Clang 19.
COMPILER = os.environ.get("RUNNER_CXX_COMPILER", "c++")
VERSION = os.environ["RUNNER_VERSION"]

# The page of the guide that holds the install recipe and the two-file example.
with open(os.path.join(SOURCE_DIR, "docs", "build-integration.md")) as guide_file:
    README = guide_file.read()


def readme_block(after, language):
    """The first ```language block of README after the line `after`."""
    start = README.index(after + "\n")
    found = re.compile(r"```" + language + r"\n(.*?)```", re.S).search(README, start)
    return found.group(1)


def readme_source(name):
    """The C++ block of README that starts with the comment `// name`."""
    found = re.search(r"```cpp\n(// " + re.escape(name) + r"\n.*?)```", README, re.S)
    return found.group(1)


# What README's example includes besides the runner.
EXAMPLE_FILES = {
    "geometry.hpp": "#pragma once\nnamespace geometry {\nint area(int side);\nvoid plot();\n}\n",
    "geometry.cpp": '#include "geometry.hpp"\n'
                    "namespace geometry {\nint area(int side) { return side * side; }\n"
                    "void plot() {}\n}\n",
    "parser.hpp": "#pragma once\n#include <string>\n#include <vector>\n"
                  "namespace parser {\nstd::vector<std::string> parse(const std::string& text);\n}\n",
    "parser.cpp": '#include "parser.hpp"\n#include "runner/runtime/panic.hpp"\n'
                  "namespace parser {\nstd::vector<std::string> parse(const std::string& text) {\n"
                  '    if (text == "\\"") {\n        platform::panic("unterminated quote");\n    }\n'
                  "    return {};\n}\n}\n",
    # The version macros that code working with two versions of the runner tests.
    "version_tests.cpp": '#include <string_view>\n\n#include "runner/test.hpp"\n\n'
                         "static_assert(RUNNER_VERSION_MAJOR == {} && RUNNER_VERSION_MINOR == {} &&\n"
                         "              RUNNER_VERSION_PATCH == {});\n\n".format(*VERSION.split("."))
                         + "TC(knows_its_version) { CHECK_EQ(std::string_view(RUNNER_VERSION), "
                         + f'"{VERSION}"); }}\n',
}

EXAMPLE_RUN = (b"\nrunning 5 tests\n"
               b"test knows_its_version ... ok\n"
               b"test needs_a_plotter ... ignored, no plotter on CI\n"
               b"test parses_empty_input ... ok\n"
               b"test rejects_a_lone_quote - should panic ... ok\n"
               b"test square_area ... ok\n"
               b"\ntest result: ok. 4 passed; 0 failed; 1 ignored; 0 measured; 0 filtered out; "
               b"finished in {time}\n\n")

TESTS_OFF = "-- The project's tests are off: GoogleTest not found."


def run(command, cwd, env=None, check=True):
    # A plain `cmake --build` of Makefiles builds one file at a time; the variable keeps the
    # commands as written and the test quick.
    environment = e2e.clean_environment({"CXX": COMPILER, "CMAKE_BUILD_PARALLEL_LEVEL": "8",
                                         **(env or {})})
    environment.pop("CMAKE_GENERATOR", None)
    done = subprocess.run(command, cwd=cwd, env=environment, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)
    if check and done.returncode != 0:
        raise AssertionError(f"{' '.join(command)} ended with {done.returncode}:\n{done.stdout}")
    return done


def compile_commands(build):
    with open(os.path.join(build, "compile_commands.json")) as commands:
        return [entry["command"] for entry in json.load(commands)]


def tests_configured(build):
    """Whether the last configure of `build` added the project's tests."""
    path = os.path.join(build, "CTestTestfile.cmake")
    if not os.path.exists(path):
        return False
    with open(path) as tests:
        return 'subdirs("tests")' in tests.read()


class StandaloneBuild(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="runner-standalone-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)

    def configure(self, build, *options, check=True):
        return run(["cmake", "-S", SOURCE_DIR, "-B", build, "-G", GENERATOR, *options],
                   cwd=self.root, check=check)

    def test_the_install_recipe_of_readme_then_the_example_through_pkg_config(self):
        build = os.path.join(self.root, "build")
        prefix = os.path.join(self.root, "prefix")
        recipe = [shlex.split(line) for line in
                  readme_block("### Installing from source", "sh").splitlines()]
        self.assertEqual([command[:2] for command in recipe],
                         [["cmake", "-S"], ["cmake", "--build"], ["cmake", "--install"]])
        for command in recipe:
            # The recipe's own folder and prefix are the test's.
            command = [build if word == "runner-build" else word for word in command]
            if "--prefix" in command:
                command[command.index("--prefix") + 1] = prefix
            self.assertNotIn(TESTS_OFF, run(command, cwd=SOURCE_DIR).stdout)

        with self.subTest("the installed version header and pkg-config files"):
            with open(os.path.join(SOURCE_DIR, "runner", "version.hpp")) as source, \
                    open(os.path.join(prefix, "include", "runner", "runner", "version.hpp")) as installed:
                self.assertEqual(installed.read(), source.read())
            pkgconfig = os.path.join(prefix, "lib", "pkgconfig")
            self.assertEqual(sorted(os.listdir(pkgconfig)),
                             ["runner.pc", "runner_gtest.pc", "runner_gtest_main.pc",
                              "runner_main.pc"])
            with open(os.path.join(pkgconfig, "runner.pc")) as pc:
                runner_pc = pc.read()
            self.assertTrue(runner_pc.startswith("prefix=${pcfiledir}/../..\n"), runner_pc)
            self.assertIn(f"\nVersion: {VERSION}\n", runner_pc)
            libs = re.search(r"^Libs: (.*)$", runner_pc, re.M).group(1).split()
            self.assertEqual((libs[0], libs[-1]), ("-L${libdir}", "-pthread"))
            installed = {f"-l{name[3:-2]}" for name in os.listdir(os.path.join(prefix, "lib"))
                         if name.endswith(".a")}
            # Every installed library but the main, which runner_main.pc adds before them, and
            # the GoogleTest layer, which has files of its own, and the GoogleMock layer, which has
            # none: the runner first and the platform under it last.
            own = [flag for flag in libs if flag in installed]
            self.assertEqual(set(own),
                             installed - {"-lrunner_main", "-lrunner_gtest", "-lrunner_gtest_main",
                                          "-lrunner_gmock", "-lrunner_gmock_main"})
            self.assertEqual((own[0], own[-1]), ("-lrunner", "-lplatform"))
            # What the CMake package hands on besides its targets, in the compiler's words:
            # linker options (anchors that keep a definition) and system libraries.
            with open(os.path.join(prefix, "lib", "cmake", "runner", "runner-targets.cmake")) as targets:
                exported = targets.read()
            for options in re.findall(r'INTERFACE_LINK_OPTIONS "([^"]*)"', exported):
                for option in options.split(";"):
                    self.assertIn(re.sub(r"^LINKER:", "-Wl,", option), libs)
            for items in re.findall(r'INTERFACE_LINK_LIBRARIES "([^"]*)"', exported):
                for item in items.split(";"):
                    if re.fullmatch(r"\w+", item):
                        self.assertIn("-l" + item, libs[libs.index("-lplatform"):])

        # Moved after the install, the prefix still holds: pkg-config finds it from the file.
        moved = os.path.join(self.root, "elsewhere")
        os.rename(prefix, moved)
        example = os.path.join(self.root, "example")
        os.makedirs(example)
        sources = {name: readme_source(name) for name in ("geometry_tests.cpp", "parser_tests.cpp")}
        for name, text in {**sources, **EXAMPLE_FILES}.items():
            with open(os.path.join(example, name), "w") as out:
                out.write(text)
        flags = run(["pkg-config", "--cflags", "--libs", "runner_main"], cwd=example,
                    env={"PKG_CONFIG_PATH": os.path.join(moved, "lib", "pkgconfig")}).stdout.split()
        # The standard is the consumer's: README's command gives the runner's minimum.
        self.assertEqual([flag for flag in flags if flag.startswith("-std")], [])
        self.assertIn(f"-I{moved}/lib/pkgconfig/../../include/runner", flags)
        run(["g++", "-std=c++20", *sources, "geometry.cpp", "parser.cpp", "version_tests.cpp",
             *flags, "-o", "my_tests"], cwd=example)
        done = e2e.run(os.path.join(example, "my_tests"), ["--test-threads", "1"])
        self.assertEqual((done.status, e2e.normalize(done.stdout), done.stderr),
                         (0, EXAMPLE_RUN, b""))

    def test_a_minsizerel_build_shows_the_warnings_without_making_them_errors(self):
        build = os.path.join(self.root, "build")
        self.configure(build, "-DCMAKE_BUILD_TYPE=MinSizeRel", "-DRUNNER_BUILD_TESTING=OFF",
                       "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON")
        commands = compile_commands(build)
        self.assertTrue(commands)
        for line in commands:
            self.assertIn("-Wall -Wextra -Wpedantic", line)
            self.assertNotIn("-Werror", line)
        run(["cmake", "--build", build], cwd=self.root)

    def test_auto_turns_the_tests_off_without_googletest_and_on_again_when_found(self):
        build = os.path.join(self.root, "build")
        without = self.configure(build, "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON").stdout
        self.assertEqual([line for line in without.splitlines() if "tests are off" in line],
                         [TESTS_OFF + " tools/install-deps installs what they need (as root); "
                                      "-DRUNNER_BUILD_TESTING=ON requires them, "
                                      "OFF leaves them out quietly"])
        self.assertFalse(tests_configured(build))

        with self.subTest("ON requires GoogleTest"):
            required = self.configure(build, "-DRUNNER_BUILD_TESTING=ON", check=False)
            self.assertNotEqual(required.returncode, 0)
            self.assertRegex(required.stdout, r"CMake Error at tests/CMakeLists.txt:\d+ \(find_package\)")
            self.assertIn("GTest", required.stdout)

        with self.subTest("AUTO decides again at the next configure"):
            found = self.configure(build, "-DRUNNER_BUILD_TESTING=AUTO",
                                   "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=OFF").stdout
            self.assertNotIn("tests are off", found)
            self.assertTrue(tests_configured(build))

        with self.subTest("OFF says nothing"):
            off = self.configure(build, "-DRUNNER_BUILD_TESTING=OFF").stdout
            self.assertNotIn("tests are off", off)

    def test_the_configure_stops_when_version_hpp_and_the_project_disagree(self):
        copy = os.path.join(self.root, "source")
        os.makedirs(copy)
        for part in ("CMakeLists.txt", "cmake", "platform", "runner"):
            source = os.path.join(SOURCE_DIR, part)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(copy, part))
            else:
                shutil.copy2(source, os.path.join(copy, part))
        header = os.path.join(copy, "runner", "version.hpp")
        major, minor, patch = VERSION.split(".")
        cases = [("RUNNER_VERSION_PATCH", f"#define RUNNER_VERSION_PATCH {int(patch) + 1}\n",
                  f"{major}.{minor}.{int(patch) + 1}"),
                 ("RUNNER_VERSION ", '#define RUNNER_VERSION "9.9.9"\n', VERSION)]
        with open(header) as original_file:
            original = original_file.read()
        for name, changed, header_version in cases:
            with self.subTest(name):
                text = re.sub(r"#define " + name + r".*\n", changed, original)
                self.assertNotEqual(text, original)
                with open(header, "w") as out:
                    out.write(text)
                build = os.path.join(self.root, "build-" + name.strip())
                done = run(["cmake", "-S", copy, "-B", build, "-G", GENERATOR,
                            "-DRUNNER_BUILD_TESTING=OFF"], cwd=self.root, check=False)
                self.assertNotEqual(done.returncode, 0)
                message = " ".join(done.stdout.split())  # CMake wraps its messages
                self.assertIn(f"runner/version.hpp says {header_version}", message)
                self.assertIn(f"the project says {VERSION}", message)


if __name__ == "__main__":
    unittest.main()
