"""GoogleTest's other faces on the layer against GoogleTest: the help that IDE adapters read, the
listing documents of --gtest_list_tests with --gtest_output, and the XML and JSON report
documents of --gtest_output and XML_OUTPUT_FILE, one source built against each and their
documents compared byte for byte once times and timestamps are made equal."""

import datetime
import json
import os
import re
import shutil
import tempfile
import time
import unittest

import e2e

FIXTURE = "gtest_documents_fixture"
REFERENCE = "gtest_documents_reference"

# The pattern by which VS Code's C++ TestMate recognises a GoogleTest program.
_TESTMATE = re.compile(r"This program contains tests written using .*--(\w+)list_tests.*"
                       r"List the names of all tests instead of running them", re.DOTALL)
_XML_TIMES = re.compile(rb'(time|timestamp)="[^"]*"')
_JSON_TIMES = re.compile(rb'"(time|timestamp)": "[^"]*"')
_XML_TIMESTAMP = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}$")
_JSON_TIMESTAMP = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
_SECONDS = re.compile(r"^\d+(\.\d{1,3})?$")


def without_times(document):
    document = _XML_TIMES.sub(rb'\1=""', document)
    return _JSON_TIMES.sub(rb'"\1": ""', document)


class Scratch(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), "rb") as file:
            return file.read()

    def documents(self, kind, args=(), env=None, layer_args=()):
        """The document of `kind` that each program writes with the same arguments."""
        found = []
        for program, extra in ((REFERENCE, ["--gtest_color=no"]), (FIXTURE, list(layer_args))):
            name = f"{program}.{kind}"
            done = e2e.run(program, [*extra, *args, f"--gtest_output={kind}:{self.path(name)}"],
                           env=env)
            found.append((done, self.read(name)))
        return found


class Help(unittest.TestCase):
    def test_every_way_of_asking_prints_the_layers_help_and_runs_nothing(self):
        helps = []
        for asked in ("--help", "-h", "-?", "--gtest_help"):
            done = e2e.run(FIXTURE, [asked])
            self.assertEqual((done.status, done.stderr), (0, b""), asked)
            helps.append(done.stdout)
        self.assertEqual(len(set(helps)), 1)
        self.assertNotIn(b"Basics.Fails", helps[0])

    def test_an_adapter_recognises_the_program(self):
        text = e2e.run(FIXTURE, ["--help"]).stdout.decode()
        found = _TESTMATE.search(text)
        self.assertIsNotNone(found, text)
        self.assertEqual(found.group(1), "gtest_")

    def test_every_flag_the_layer_takes_and_the_runners_options_are_named(self):
        text = e2e.run(FIXTURE, ["--help"]).stdout.decode()
        for flag in ("list_tests", "filter", "also_run_disabled_tests", "repeat", "shuffle",
                     "random_seed", "fail_fast", "color", "brief", "output", "print_time",
                     "catch_exceptions", "break_on_failure", "death_test_style",
                     "stack_trace_depth", "recreate_environments_when_repeating", "help"):
            self.assertIn(f"--gtest_{flag}", text)
        # Each is one the layer takes.
        for flag in ("also_run_disabled_tests", "shuffle", "random_seed=3", "fail_fast",
                     "color=no", "brief", "print_time", "catch_exceptions", "break_on_failure",
                     "death_test_style=fast", "stack_trace_depth=5",
                     "recreate_environments_when_repeating", "repeat=2"):
            done = e2e.run(FIXTURE, [f"--gtest_{flag}", "--gtest_filter=Typed*"])
            self.assertEqual((done.status, done.stderr), (0, b""), flag)
        for option in ("--test-threads", "--format", "--exact", "--include-ignored",
                       "--no-capture", "--show-output"):
            self.assertIn(option, text)


class Listing(Scratch):
    def test_the_listing_documents_are_googletests(self):
        for kind in ("xml", "json"):
            for selection in ([], ["--gtest_filter=Basics.*:Typed/0.*"]):
                with self.subTest(kind=kind, selection=selection):
                    (reference, expected), (fixture, found) = self.documents(
                        kind, ["--gtest_list_tests", *selection])
                    self.assertEqual(found, expected)
                    # The listing on standard output stays as GoogleTest's.
                    self.assertEqual(fixture.stdout,
                                     reference.stdout.split(b"\n", 1)[1])
                    self.assertEqual(fixture.status, 0)

    def test_every_listed_test_has_its_file_and_line(self):
        self.documents("xml", ["--gtest_list_tests"])
        root = e2e.xml_root(self, self.path(f"{FIXTURE}.xml"))
        cases = root.findall("./testsuite/testcase")
        self.assertEqual(len(cases), 12)
        for case in cases:
            self.assertTrue(case.get("file").endswith("documents_fixture.cpp"))
            self.assertGreater(int(case.get("line")), 0)


class Report(Scratch):
    def test_the_xml_and_json_reports_are_googletests(self):
        for kind in ("xml", "json"):
            for selection in ([], ["--gtest_also_run_disabled_tests"],
                              ["--gtest_filter=Other.*:Param*"]):
                with self.subTest(kind=kind, selection=selection):
                    (reference, expected), (fixture, found) = self.documents(kind, selection)
                    self.assertEqual(without_times(found), without_times(expected))
                    self.assertEqual(fixture.status != 0, reference.status != 0)

    def test_the_xml_report_reads_strictly(self):
        (_, _), (_, found) = self.documents("xml")
        root = e2e.xml_root(self, found)
        self.assertEqual((root.tag, root.get("tests"), root.get("failures"),
                          root.get("disabled")), ("testsuites", "12", "3", "2"))
        suites = {suite.get("name"): suite for suite in root.findall("testsuite")}
        self.assertEqual(list(suites), ["Basics", "Other", "Typed/0", "Typed/1", "DISABLED_Off",
                                        "Values/Param"])
        basics = suites["Basics"]
        self.assertEqual([basics.get(name) for name in ("tests", "failures", "disabled",
                                                        "skipped", "errors")],
                         ["5", "1", "1", "1", "0"])
        cases = {case.get("name"): case for case in basics.findall("testcase")}
        failures = cases["Fails"].findall("failure")
        self.assertEqual(len(failures), 2)
        place = re.escape(cases["Fails"].get("file")) + r":\d+\n"
        self.assertRegex(failures[0].get("message"),
                         "^" + place + "Expected equality of these values:\n  1\n  2\n"
                         "one & <two>$")
        self.assertEqual(failures[0].text, failures[0].get("message"))
        self.assertEqual(failures[1].text.split("\n", 1)[1],
                         "Failed\nsecond \"quoted\" ]]> 'end'\ttab")
        skipped = cases["Skips"].find("skipped")
        self.assertRegex(skipped.get("message"), "^" + place + "no server$")
        self.assertEqual((cases["Skips"].get("status"), cases["Skips"].get("result")),
                         ("run", "skipped"))
        self.assertEqual((cases["DISABLED_Grows"].get("status"),
                          cases["DISABLED_Grows"].get("result")), ("notrun", "suppressed"))
        self.assertEqual([(p.get("name"), p.get("value")) for p in
                          cases["Records"].findall("./properties/property")],
                         [("key", "va<l>"), ("count", "3")])
        for suite in root.findall("testsuite"):
            for case in suite.findall("testcase"):
                self.assertEqual(case.get("classname"), suite.get("name"))
                self.assertRegex(case.get("time"), _SECONDS)
                self.assertRegex(case.get("timestamp"), _XML_TIMESTAMP)

    def test_the_json_report_reads_strictly(self):
        (_, _), (_, found) = self.documents("json")
        document = json.loads(found)
        self.assertEqual((document["tests"], document["failures"], document["disabled"]),
                         (12, 3, 2))
        self.assertRegex(document["timestamp"], _JSON_TIMESTAMP)
        basics = document["testsuites"][0]
        self.assertEqual([test["result"] for test in basics["testsuite"]],
                         ["COMPLETED", "COMPLETED", "SKIPPED", "SUPPRESSED", "COMPLETED"])
        self.assertEqual(len(basics["testsuite"][1]["failures"]), 2)
        self.assertEqual(basics["testsuite"][4]["key"], "va<l>")
        for suite in document["testsuites"]:
            for test in suite["testsuite"]:
                self.assertRegex(test["time"][:-1], _SECONDS)
                self.assertTrue(test["time"].endswith("s"))

    def test_a_directory_takes_the_programs_name(self):
        for kind in ("xml", "json"):
            folder = self.path(kind) + "/"
            os.mkdir(folder)
            e2e.run(REFERENCE, [f"--gtest_output={kind}:{folder}", "--gtest_filter=Typed*"])
            e2e.run(FIXTURE, [f"--gtest_output={kind}:{folder}", "--gtest_filter=Typed*"])
            self.assertEqual(sorted(os.listdir(folder)),
                             [f"{FIXTURE}.{kind}", f"{REFERENCE}.{kind}"])
            self.assertEqual(without_times(self.read(f"{kind}/{FIXTURE}.{kind}")),
                             without_times(self.read(f"{kind}/{REFERENCE}.{kind}")))

    def test_xml_output_file_has_googletests_shape_in_every_format(self):
        (_, expected), _ = self.documents("xml")
        for layer_args in ([], ["--format", "junit"], ["--format", "json"],
                           ["--test-threads", "4"]):
            with self.subTest(layer_args=layer_args):
                path = self.path("bazel.xml")
                env = e2e.clean_environment({"XML_OUTPUT_FILE": path})
                e2e.run(FIXTURE, layer_args, env=env)
                self.assertEqual(without_times(self.read("bazel.xml")), without_times(expected))

    def test_timestamps_are_local_time_and_durations_are_measured(self):
        env = e2e.clean_environment({"TZ": "Asia/Tokyo"})
        e2e.run(FIXTURE, ["--gtest_filter=Basics.*", f"--gtest_output=xml:{self.path('a.xml')}"],
                env=env)
        e2e.run(REFERENCE, ["--gtest_filter=Basics.*",
                            f"--gtest_output=xml:{self.path('b.xml')}"], env=env)
        found = e2e.xml_root(self, self.path("a.xml"))
        expected = e2e.xml_root(self, self.path("b.xml"))
        disabled = './testsuite/testcase[@name="DISABLED_Grows"]'
        self.assertEqual(found.find(disabled).get("timestamp"),
                         expected.find(disabled).get("timestamp"))
        # The run's start in Tokyo's time (UTC+9, no summer time) is now.
        started = datetime.datetime.fromisoformat(found.get("timestamp")).replace(
            tzinfo=datetime.timezone(datetime.timedelta(hours=9)))
        self.assertLess(abs(started.timestamp() - time.time()), 600)


class HardEnd(Scratch):
    def assert_totals_match_the_cases(self, root):
        """Every total of the document is what its elements hold."""
        suites = root.findall("testsuite")
        for name in ("tests", "failures", "disabled", "errors"):
            self.assertEqual(int(root.get(name)), sum(int(suite.get(name)) for suite in suites),
                             name)
        for suite in suites:
            cases = suite.findall("testcase")
            self.assertEqual(int(suite.get("tests")), len(cases))
            self.assertEqual(int(suite.get("failures")),
                             sum(1 for case in cases if case.find("failure") is not None))
            self.assertEqual(int(suite.get("errors")),
                             sum(1 for case in cases if case.find("error") is not None))
            self.assertEqual(int(suite.get("disabled")),
                             sum(1 for case in cases if case.get("result") == "suppressed"))
            self.assertEqual(int(suite.get("skipped")),
                             sum(1 for case in cases if case.find("skipped") is not None))

    def test_the_running_test_is_an_error_of_its_suite_after_a_crash(self):
        path = self.path("bazel.xml")
        done = e2e.run("gtest_hard_end_fixture", ["--format", "pretty"],
                       env={"XML_OUTPUT_FILE": path})
        self.assertEqual(done.status, -6, done.stderr)
        root = e2e.xml_root(self, path)
        self.assert_totals_match_the_cases(root)
        self.assertEqual([suite.get("name") for suite in root.findall("testsuite")],
                         ["Before", "Crash"])
        self.assertEqual((root.get("tests"), root.get("failures"), root.get("errors")),
                         ("5", "1", "1"))
        crash = root.find('./testsuite[@name="Crash"]')
        self.assertEqual([case.get("name") for case in crash.findall("testcase")],
                         ["Passes", "Ends"])
        ended = crash.find('./testcase[@name="Ends"]')
        self.assertEqual([(child.tag, child.attrib) for child in ended],
                         [("error", {"message": "test `Crash.Ends` received SIGABRT"})])
        self.assertEqual((ended.get("status"), ended.get("classname")), ("run", "Crash"))
        self.assertRegex(ended.get("timestamp"), _XML_TIMESTAMP)
        self.assertTrue(ended.get("file").endswith("hard_end_fixture.cpp"))

    def test_every_test_running_at_an_exit_is_an_error(self):
        path = self.path("bazel.xml")
        for threads in ("1", "3"):
            with self.subTest(threads=threads):
                done = e2e.run("gtest_hard_end_fixture", ["--format", "pretty",
                                                          "--test-threads", threads],
                               env={"XML_OUTPUT_FILE": path, "HARD_END": "exit"})
                self.assertEqual(done.status, 101, done.stderr)
                root = e2e.xml_root(self, path)
                self.assert_totals_match_the_cases(root)
                errors = [case for case in root.iter("testcase") if case.find("error") is not None]
                self.assertIn("Ends", [case.get("name") for case in errors])
                for case in errors:
                    self.assertEqual(case.find("error").get("message"),
                                     "the process exited with status 3")
                # Each test is in the document once.
                names = [(case.get("classname"), case.get("name"))
                         for case in root.iter("testcase")]
                self.assertEqual(len(names), len(set(names)))


if __name__ == "__main__":
    unittest.main()
