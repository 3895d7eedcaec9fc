# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
"""End-to-end tests of the whole program through the powershell test double."""

import os
import unittest

from harness import BANNER, BIN, COMMANDS, EMPTY_LINES, QUERIES, SAMPLE_LINES, EndToEnd


class FullReport(EndToEnd):
    def test_banner_then_the_three_sample_lines(self):
        self.double.answer_samples()
        # The banner first, then the lines; nothing after the four of them.
        self.assertEqual(set(self.lines_then_end(self.start(), 3)), SAMPLE_LINES)

    def test_each_query_runs_powershell_with_its_command_and_no_input(self):
        self.double.answer_samples()
        session = self.start()
        session.read_lines(4)
        for query in QUERIES:
            self.assertEqual(self.double.seen(query, "args"), f"-command\n{COMMANDS[query]}\n")
            self.assertEqual(self.double.seen(query, "stdin"), "null")
        self.assertIsNone(self.double.seen("unknown", "args"))

    def test_queries_run_side_by_side_and_lines_come_as_each_ends(self):
        self.double.answer_samples()
        for query, delay in (("cpu", 3.0), ("memory", 2.0), ("disk", 1.0)):
            self.double.set(query, "sleep", delay)
        session = self.start()
        lines = session.read_lines(4)
        self.assertEqual([line.split(":")[0] for line in lines[1:]], ["Disk", "Memory", "CPU"])
        # One after another would take 6 s; side by side takes about 3 s.
        self.assertLess(session.arrivals[-1], 5.0)

    def test_failing_or_missing_powershell_gives_the_empty_listing_lines(self):
        self.double.answer_samples()
        for query in QUERIES:
            self.double.set(query, "exit", 1)
            self.double.set(query, "stderr", "SECRET-ERROR-TEXT\n")
        for path in (None, "/usr/bin:/bin"):
            with self.subTest(path=path):
                run = self.run_tool(b"\n\n", after=4, path=path)
                self.assertEqual(run.lines[0], BANNER)
                self.assertEqual(set(run.lines[1:]), EMPTY_LINES)
                self.assertNotIn(b"SECRET", run.stdout + run.stderr)

    def test_error_output_of_a_good_run_is_never_shown(self):
        self.double.answer_samples()
        self.double.set("disk", "stderr", "SECRET-ERROR-TEXT\n")
        run = self.run_tool(b"\n\n", after=4)
        self.assertEqual(set(run.lines[1:]), SAMPLE_LINES)
        self.assertNotIn(b"SECRET", run.stdout + run.stderr)


class Lingering(EndToEnd):
    def test_a_slow_query_delays_no_other_line_and_enter_twice_ends_at_once(self):
        self.double.answer_samples()
        self.double.set("cpu", "sleep", 15)
        session = self.start()
        # Two Enters end it at once: it does not wait for the CPU child, whose line never comes.
        lines = self.lines_then_end(session, 2)
        self.assertEqual(set(lines), {l for l in SAMPLE_LINES if not l.startswith("CPU:")})
        self.assertLess(session.arrivals[-1], 10.0)


class InputWait(EndToEnd):
    """Each case: what is typed first, whether that already ends the wait."""

    CASES = [
        (b"\n\n", True),
        (b"\r\n\r\n", True),
        (b"x\n", True),
        (b"ab", True),
        (b"  \t\n", False),
        (b"\n", False),
        ("\u3000\u00a0\n".encode(), False),  # Unicode spaces are passed over like spaces
        ("中".encode(), False),  # one character: the first read ends, the second waits
        ("中文".encode(), True),
    ]

    def setUp(self):
        super().setUp()
        self.double.answer_samples()

    def test_what_ends_the_wait(self):
        for typed, ends in self.CASES:
            with self.subTest(typed=typed):
                session = self.start()
                session.read_lines(4)
                session.type(typed)
                if not ends:
                    self.assertFalse(session.ended(1.0), "it waits for more")
                # One more line ends it where the first input did not.
                run = session.finish(b"" if ends else b"\n", timeout=10)
                self.assertEqual(run.status, 0)

    def test_end_of_input_ends_at_once(self):
        run = self.run_tool(b"")
        self.assertEqual(run.status, 0)
        self.assertEqual(run.lines[0], BANNER)

    def test_the_rest_of_the_input_is_left_unread(self):
        run = self.run_tool(sh='printf "\\n\\nrest of input\\n" | { "$@" >/dev/null; cat; }')
        self.assertEqual(run.stdout, b"rest of input\n")
        run = self.run_tool(sh='printf "xy\\nz\\n" | { "$@" >/dev/null; cat; }')
        self.assertEqual(run.stdout, b"\nz\n", "each read stops right after one character")


class ProgramSearch(EndToEnd):
    def test_a_powershell_beside_the_current_directory_is_never_run(self):
        marker = self.root / "planted-ran"
        work = self.root / "work"
        (work / "rel").mkdir(parents=True)
        for planted in (work / "powershell", work / "rel" / "powershell"):
            planted.write_text(f"#!/bin/sh\ntouch '{marker}'\n")
            planted.chmod(0o755)
        for path in ("", ":/usr/bin:/bin", ".:/usr/bin", "/usr/bin::/bin", "rel:/bin"):
            with self.subTest(path=path):
                run = self.run_tool(b"\n\n", after=4, path=path, cwd=work)
                self.assertEqual(set(run.lines[1:]), EMPTY_LINES)
                self.assertFalse(marker.exists())

    def test_the_first_powershell_on_path_is_run(self):
        self.double.answer_samples()
        other = self.root / "other"
        other.mkdir()
        fake = other / "powershell"
        fake.write_text("#!/bin/sh\necho 'Name : Elsewhere'\n")
        fake.chmod(0o755)
        run = self.run_tool(b"\n\n", after=4, path=f"{other}:{os.path.dirname(BIN)}")
        self.assertIn("CPU:0 * Elsewhere 核 线程", run.lines)


if __name__ == "__main__":
    unittest.main()
