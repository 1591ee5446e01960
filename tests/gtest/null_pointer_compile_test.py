"""Which placements of 0, NULL and nullptr in EXPECT_EQ and its kin compile: each snippet
compiled against the layer's gtest/gtest.h and against GoogleTest's, which must agree.

Arguments: the C++ compiler, the C++ standard and the source root."""

import os
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

COMPILER, STANDARD, SOURCE_ROOT = sys.argv.pop(1), sys.argv.pop(1), sys.argv.pop(1)

LAYER_INCLUDES = [f"-I{os.path.join(SOURCE_ROOT, 'runner', 'gtest', 'include')}",
                  f"-I{SOURCE_ROOT}"]

PROGRAM = """#include <gtest/gtest.h>
namespace {{
int value = 1;
int* const pointer = &value;
int* const null = nullptr;
int zero = 0;
TEST(Placements, One) {{
    (void)null;
    (void)zero;
    {statement};
}}
}}  // namespace
"""

# A null pointer constant first and a pointer second, and nullptr on either side of EQ and NE.
COMPILES = [
    "EXPECT_EQ(0, null)", "EXPECT_EQ(NULL, null)", "ASSERT_EQ(0, null)", "ASSERT_EQ(NULL, null)",
    "EXPECT_EQ(nullptr, null)", "EXPECT_EQ(null, nullptr)", "EXPECT_NE(nullptr, pointer)",
    "EXPECT_NE(pointer, nullptr)", "ASSERT_NE(pointer, nullptr)", "EXPECT_EQ(0, 0L)",
]
# Every other placement of an integer beside a pointer.
REFUSED = [
    "EXPECT_EQ(1, pointer)", "EXPECT_EQ(zero, pointer)", "EXPECT_EQ(pointer, 0)",
    "EXPECT_EQ(pointer, NULL)", "EXPECT_NE(0, pointer)", "EXPECT_NE(NULL, pointer)",
    "EXPECT_NE(pointer, 0)", "ASSERT_EQ(null, 0)",
]


def compiles(statement, includes):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "case.cpp")
        with open(source, "w") as out:
            out.write(PROGRAM.format(statement=statement))
        done = subprocess.run([COMPILER, f"-std=c++{STANDARD}", "-fsyntax-only", *includes,
                               source], capture_output=True, timeout=300)
        return done.returncode == 0, done.stderr.decode(errors="replace")


class NullPointerPlacements(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        jobs = [(statement, side) for statement in COMPILES + REFUSED
                for side in ("layer", "googletest")]
        with ThreadPoolExecutor(max_workers=4) as pool:
            results = pool.map(
                lambda job: compiles(job[0], LAYER_INCLUDES if job[1] == "layer" else []), jobs)
            cls.results = dict(zip(jobs, results))

    def check(self, statements, expected):
        for statement in statements:
            for side in ("layer", "googletest"):
                with self.subTest(statement=statement, side=side):
                    compiled, errors = self.results[(statement, side)]
                    self.assertEqual(compiled, expected, errors[-2000:])

    def test_null_pointer_constants_and_nullptr_compile(self):
        self.check(COMPILES, True)

    def test_every_other_placement_is_a_compile_error(self):
        self.check(REFUSED, False)


if __name__ == "__main__":
    unittest.main()
