"""TempDir() on the GoogleTest layer: the test's own scratch directory with a trailing '/',
removed after a pass, kept after a failure."""

import os
import re
import tempfile
import unittest

import e2e

FIXTURE = "gtest_temp_dir_fixture"


class TempDir(unittest.TestCase):
    def test_each_test_has_its_own_directory_kept_only_after_a_failure(self):
        with tempfile.TemporaryDirectory() as root:
            ran = e2e.run(FIXTURE, ["--no-capture"], env={"TMPDIR": root})
            # GoogleTest's status for a failed test.
            self.assertEqual(ran.status, 1)
            output = ran.stdout.decode() + ran.stderr.decode()
            passing = re.search(r"passing in (\S+)\n", output).group(1)
            failing = re.search(r"failing in (\S+)\n", output).group(1)
            self.assertNotEqual(passing, failing)
            for directory in (passing, failing):
                self.assertTrue(directory.startswith(root + "/"), directory)
                self.assertTrue(directory.endswith("/"), directory)
            self.assertFalse(os.path.exists(passing))
            self.assertTrue(os.path.isfile(os.path.join(failing, "kept.txt")))


if __name__ == "__main__":
    unittest.main()
