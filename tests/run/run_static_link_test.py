"""A fully static program: without glibc's own thread creation the run cannot start its threads
and says why and how to link; with it the run is as any other."""

import unittest

import e2e

UNANCHORED = "runner_static_unanchored_fixture"
ANCHORED = "runner_static_anchored_fixture"
MESSAGE = (b"no thread can be created: the program is linked fully static (-static) without the "
           b"C library's thread creation; link it with -Wl,--undefined=__pthread_create")


class StaticLink(unittest.TestCase):
    def test_without_thread_creation_the_run_names_the_cause_and_the_fix(self):
        for args in (["--exact", "passes"], ["--test-threads", "8"],
                     ["--test-threads", "1", "--exact", "passes"]):
            with self.subTest(args=args):
                done = e2e.run(UNANCHORED, args)
                self.assertEqual((done.status, done.stdout), (101, b""))
                self.assertRegex(e2e.normalize(done.stderr),
                                 rb"^\nthread 'main' \(\{id\}\) panicked at "
                                 rb"runner/hard_end/startup\.cpp:\d+:\d+:\n"
                                 + MESSAGE.replace(b"(", rb"\(").replace(b")", rb"\)")
                                 + rb"\n")

    def test_a_listing_needs_no_thread(self):
        done = e2e.run(UNANCHORED, ["--list", "--exact", "passes"])
        self.assertEqual((done.status, done.stdout, done.stderr),
                         (0, b"passes: test\n\n1 test, 0 benchmarks\n", b""))

    def test_with_thread_creation_linked_the_run_passes(self):
        done = e2e.run(ANCHORED, ["--exact", "passes"])
        self.assertEqual((done.status, done.stderr), (0, b""))
        self.assertIn(b"\ntest passes ... ok\n", done.stdout)


if __name__ == "__main__":
    unittest.main()
