"""The headers `cmake --install` puts below include/runner/: each compiles alone against the
installed prefix, each is reached from the headers a test file includes, and none of the
layers that only the runner's own sources use (the run, the formats, the options) is there."""

import concurrent.futures
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import e2e

BUILD_DIR = os.environ["RUNNER_BUILD_DIR"]
COMPILER = os.environ.get("RUNNER_CXX_COMPILER", "c++")

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)
# What a test program includes: the headers directly in runner/, the platform's headers that
# the guide (docs/) documents, and the GoogleTest and GoogleMock layers' include folders.
DOCUMENTED_PLATFORM = ["expectation", "heap_pad", "panic", "startup", "test_ownership",
                       "test_skip", "thread"]
GTEST_FOLDER = "runner/gtest/include"
GMOCK_FOLDER = "runner/gmock/include"


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, env=e2e.clean_environment(), stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=600)


class InstalledHeaders(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="runner-headers-")
        prefix = os.path.join(cls.root, "prefix")
        done = run(["cmake", "--install", BUILD_DIR, "--prefix", prefix], cls.root)
        if done.returncode != 0:
            raise AssertionError(f"cmake --install ended with {done.returncode}:\n{done.stdout}")
        cls.include = os.path.join(prefix, "include", "runner")
        cls.headers = sorted(
            os.path.relpath(os.path.join(directory, name), cls.include)
            for directory, _, names in os.walk(cls.include) for name in names)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def resolve(self, including, name):
        """The installed header that `#include name` in `including` finds, or None."""
        for folder in (os.path.dirname(including), "", GTEST_FOLDER, GMOCK_FOLDER):
            candidate = os.path.normpath(os.path.join(folder, name))
            if candidate in self.headers:
                return candidate
        return None

    def test_each_header_compiles_alone(self):
        def compile_alone(header):
            source = os.path.join(self.root, header.replace("/", "_") + ".cpp")
            with open(source, "w") as out:
                out.write(f'#include "{header}"\n')
            return header, run([COMPILER, "-std=c++23", "-fsyntax-only", "-Wall", "-Wextra",
                                "-Wpedantic", "-Werror", f"-I{self.include}",
                                f"-I{os.path.join(self.include, GTEST_FOLDER)}",
                                f"-I{os.path.join(self.include, GMOCK_FOLDER)}", source],
                               self.root)

        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
            results = list(pool.map(compile_alone, self.headers))
        self.assertGreater(len(results), 0)
        failed = {header: done.stdout for header, done in results if done.returncode != 0}
        self.assertEqual(failed, {})

    def test_every_header_is_reached_from_what_a_test_file_includes(self):
        roots = [header for header in self.headers
                 if re.fullmatch(r"runner/[^/]+\.hpp", header)
                 or header.startswith((GTEST_FOLDER + "/", GMOCK_FOLDER + "/"))]
        roots += [f"platform/{name}.hpp" for name in DOCUMENTED_PLATFORM]
        for header in ("runner/test.hpp", "runner/temp_dir.hpp", "runner/runner.hpp",
                       "runner/shared.hpp", "runner/version.hpp", f"{GTEST_FOLDER}/gtest/gtest.h",
                       f"{GMOCK_FOLDER}/gmock/gmock.h", *roots):
            self.assertIn(header, self.headers)
        reached, pending = set(), list(roots)
        while pending:
            header = pending.pop()
            if header in reached:
                continue
            reached.add(header)
            with open(os.path.join(self.include, header)) as text:
                for name in INCLUDE.findall(text.read()):
                    found = self.resolve(header, name)
                    if found:
                        pending.append(found)
        self.assertEqual(sorted(set(self.headers) - reached), [])

    def test_the_layers_behind_the_entry_stay_out(self):
        for folder in ("runner/run/", "runner/format/", "runner/options/"):
            self.assertEqual([h for h in self.headers if h.startswith(folder)], [], folder)


if __name__ == "__main__":
    unittest.main()
