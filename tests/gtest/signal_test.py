"""A signal from outside mid-run of a GoogleTest suite on the layer: the same report as the
runner's own entries give, naming the test that was running."""

import os
import signal
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import e2e

FIXTURE = "gtest_signal_fixture"


class OutsideSignal(unittest.TestCase):
    def test_sigterm_names_the_running_test_and_finishes_the_report(self):
        handle, path = tempfile.mkstemp(suffix=".xml")
        os.close(handle)
        self.addCleanup(os.remove, path)
        process = e2e.start(self, FIXTURE, env={"XML_OUTPUT_FILE": path})
        e2e.wait_until_started(process)
        # The test after the interrupted one never starts.
        e2e.assert_ended(self, e2e.signalled(process, signal.SIGTERM), status=-signal.SIGTERM,
                         stdout=b"\nrunning 3 tests\ntest Signal.Passes ... ok\n"
                                b"test Signal.Hangs ... FAILED\n"
                                b"\nfailures:\n\n---- Signal.Hangs stdout ----\nhangs wrote this\n"
                                b"note: the run received SIGTERM\n\nfailures:\n    Signal.Hangs\n"
                                b"\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; "
                                b"0 measured; 0 filtered out; finished in {time}\n\n")
        suite = ElementTree.parse(path).getroot().find("testsuite")
        self.assertEqual((suite.get("tests"), suite.get("failures"), suite.get("errors")),
                         ("2", "1", "0"))
        cases = {case.get("name"): case for case in suite.iter("testcase")}
        self.assertEqual(sorted(cases), ["Hangs", "Passes"])
        self.assertEqual(cases["Hangs"].find("failure").get("message"), "the run received SIGTERM")


if __name__ == "__main__":
    unittest.main()
