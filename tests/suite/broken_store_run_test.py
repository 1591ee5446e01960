"""The persistence test program built against a broken store (its name is the argument): the
failing tests, and the captured panic report that each one leaves in the failure section."""

import sys
import unittest

import e2e
from persistence_program import NAMES, SOURCE

STORE = sys.argv.pop(1) if len(sys.argv) > 1 else ""
PROGRAM = f"repository_persistence_tests_{STORE}"



def equality(left, right):
    return f"assertion `left == right` failed\n  left: {left}\n right: {right}"


# Per store: the tests that fail, with the position and message of the failing check.
FAILURES = {
    "deactivate_always_false": {
        "deactivate_item_sets_is_active_false":
            ("148:5", 'assertion failed: repo.deactivate_item("deact-item")'),
    },
    "first_write_stamped_0": {
        "repository_conflict_detects_stale_versions":
            ("62:5", equality("Updated { new_version: 0 }", "Updated { new_version: 1 }")),
        "repository_persistence_tests_persist_mixed_mapping_and_partial_data":
            ("79:5", equality("Updated { new_version: 0 }", "Updated { new_version: 1 }")),
    },
    "any_expected_version_accepted": {
        "repository_conflict_detects_stale_versions":
            ("67:5", equality("Updated { new_version: 2 }", "Conflict { expected: 0, actual: 1 }")),
    },
    "aggregate_keeps_inactive_items": {
        "load_recipient_aggregate_excludes_inactive_items": ("178:5", equality("2", "1")),
    },
    "deactivation_deletes_item": {
        "deactivate_item_sets_is_active_false": ("149:46", "item should still exist"),
    },
    "active_listing_returns_every_item": {
        "load_all_active_items_returns_only_active": ("207:5", equality("2", "1")),
    },
}

NOTE = e2e.BACKTRACE_NOTE


def captured_block(name, first):
    position, message = FAILURES[STORE][name]
    report = (f"\nthread '{name}' ({{id}}) panicked at {SOURCE}:{position}:\n{message}\n").encode()
    return f"---- {name} stdout ----\n".encode() + report + (NOTE if first else b"") + b"\n"


class BrokenStoreRun(unittest.TestCase):
    def setUp(self):
        self.assertIn(STORE, FAILURES)
        self.failing = [name for name in NAMES if name in FAILURES[STORE]]

    def test_serial_report_shows_each_captured_panic(self):
        done = e2e.run(PROGRAM, ["--test-threads", "1"])
        self.assertEqual(done.status, 101)
        self.assertEqual(done.stderr, b"")
        results = b"".join(
            f"test {name} ... {'FAILED' if name in self.failing else 'ok'}\n".encode()
            for name in NAMES)
        blocks = b"".join(captured_block(name, i == 0) for i, name in enumerate(self.failing))
        names = b"".join(f"    {name}\n".encode() for name in sorted(self.failing))
        passed, failed = len(NAMES) - len(self.failing), len(self.failing)
        expected = (b"\nrunning 8 tests\n" + results + b"\nfailures:\n\n" + blocks
                    + b"\nfailures:\n" + names
                    + f"\ntest result: FAILED. {passed} passed; {failed} failed; 0 ignored; "
                      f"0 measured; 0 filtered out; finished in {{time}}\n\n".encode())
        self.assertEqual(e2e.normalize(done.stdout), expected)

    def test_parallel_report_notes_backtraces_once(self):
        done = e2e.run(PROGRAM)
        self.assertEqual(done.status, 101)
        output = e2e.normalize(done.stdout)
        self.assertEqual(output.count(NOTE), 1)
        for name in self.failing:
            block = captured_block(name, first=False)
            self.assertTrue(block in output or block[:-1] + NOTE + b"\n" in output, output)
            self.assertIn(f"test {name} ... FAILED\n".encode(), output)


if __name__ == "__main__":
    unittest.main()
