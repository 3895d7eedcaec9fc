# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
"""Shared by the end-to-end tests: runs the real hwsummary binary with the powershell test double
first on PATH, and sets up what the double answers."""

import json
import os
import select
import selectors
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import unittest
from pathlib import Path

BIN = os.environ["HWSUMMARY_BIN"]
DOUBLE_DIR = str(Path(os.environ["PSDOUBLE_BIN"]).parent)
FIXTURES = Path(os.environ["HWSUMMARY_FIXTURES"])

BANNER = "查看硬件(CPU、内存、硬盘)小工具     硬件小工具开发组 出品"
SAMPLE_LINES = {
    "CPU:1 * Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz 8核 16线程",
    "Memory:8GB 2667Mhz DDR4,8GB 2667Mhz DDR4",
    "Disk:465GB SSD,931GB HDD",
}
QUERIES = ("cpu", "memory", "disk")
# Each query's line for the sample listings.
SAMPLE_BY_QUERY = {q: next(l for l in SAMPLE_LINES if l.lower().startswith(q)) for q in QUERIES}
# Each query's line when its query fails or finds nothing.
EMPTY_BY_QUERY = {"cpu": "CPU:0 *  核 线程", "memory": "Memory:未检测到内存条",
                  "disk": "Disk:未检测到硬盘"}
EMPTY_LINES = set(EMPTY_BY_QUERY.values())
# Far more than any run needs; only reached when the tool hangs.
WATCHDOG_SECONDS = 120


# Listings whose CPU value holds control characters, as (fault, listing, the CPU line shown on
# a terminal or console, the same line redirected).
CONTROL_CHARACTER_ROWS = [
    ("screen clear, window title, C1 control",
     b"Name : A\x1b[2J\x1b]0;pwned\x07B\xc2\x9b2J\r\nNumberOfCores : 8\r\n"
     b"NumberOfLogicalProcessors : 16\r\n",
     "CPU:1 * A\\033[2J\\033]0;pwned\\aB\\302\\2332J 8核 16线程",
     "CPU:1 * A\x1b[2J\x1b]0;pwned\x07B\x9b2J 8核 16线程"),
    # CR-only line ends make one line: the first key takes what lies between the first two
    # colons, and no record completes.
    ("CR-only line ends",
     b"Name : A\rNumberOfCores : 8\rNumberOfLogicalProcessors : 16\r",
     "CPU:0 * A\\rNumberOfCores 核 线程", "CPU:0 * A\rNumberOfCores 核 线程"),
]


def __getattr__(name):
    """COMMANDS: the three command texts the program is built with, by query, from the file the
    build writes (HWSUMMARY_COMMANDS). Read when first asked for, since only some suites have it."""
    if name == "COMMANDS":
        texts = json.loads(Path(os.environ["HWSUMMARY_COMMANDS"]).read_text(encoding="utf-8"))
        globals()["COMMANDS"] = texts
        return texts
    raise AttributeError(f"module {__name__!r} has no attribute {name!r}")


class Double:
    """A folder that tells the powershell double what to answer and records what it saw."""

    def __init__(self, root: Path):
        self.dir = root / "double"
        self.dir.mkdir()

    def answer_samples(self):
        for query in QUERIES:
            self.set(query, "txt", (FIXTURES / f"{query}-desktop.txt").read_bytes())

    def set(self, query: str, what: str, content):
        data = content if isinstance(content, bytes) else str(content).encode()
        (self.dir / f"{query}.{what}").write_bytes(data)

    def seen(self, query: str, what: str):
        path = self.dir / f"{query}.{what}"
        return path.read_text() if path.exists() else None

    def stop_all(self):
        """Stops the doubles of this folder that are still running (one told to hang, say)."""
        double = os.path.realpath(os.environ["PSDOUBLE_BIN"])
        for pid_file in self.dir.glob("*.pid"):
            try:
                pid = int(pid_file.read_text())
                # Only a process that still runs the double, never one that took its number.
                if os.path.realpath(f"/proc/{pid}/exe") == double:
                    os.kill(pid, signal.SIGKILL)
            except (ValueError, OSError):
                pass


class Run:
    """A finished run: its output, error output, exit status and time taken. `rest` is the
    output that came after the lines a session had read before the end."""

    def __init__(self, stdout: bytes, stderr: bytes, status: int, elapsed: float,
                 rest: bytes = None):
        self.stdout, self.stderr, self.status, self.elapsed = stdout, stderr, status, elapsed
        self.rest = stdout if rest is None else rest
        # Bytes that are not UTF-8 come through as surrogate escapes, so a line can be turned
        # back into its exact bytes with .encode(errors="surrogateescape").
        self.lines = stdout.decode(errors="surrogateescape").split("\n")
        if self.lines and self.lines[-1] == "":
            self.lines.pop()


class Session(subprocess.Popen):
    """The tool (or `program`) started as a test asks, killed by a watchdog if it runs far too
    long, and ended and closed after the test. A run ends in one of two ways: `finish` (the
    whole run, to be checked as the test needs), or EndToEnd.lines_then_end (the lines, then
    two Enters that must end it cleanly).

    program: the program (BIN by default), or a whole argument list.
    sh: a shell command line run by /bin/sh -c, in which "$@" is the program's command; for
        redirections (`exec "$@" >&-`), limits (`ulimit -v 400000 && exec "$@"`) or pipelines.
    env: the whole environment, else the test's own with `path` as PATH.
    stdin, stdout: as for Popen (pipes by default).
    stderr: a pipe by default, or an open file the error output goes to.
    preexec: a function run in the child before the program starts.
    """

    def __init__(self, test: "EndToEnd", program=None, sh=None, env=None, path=None, cwd=None,
                 stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                 preexec=None, pass_fds=()):
        argv = [program or BIN] if not isinstance(program, list) else program
        if sh is not None:
            argv = ["/bin/sh", "-c", sh, "sh", *argv]
        self.started = time.monotonic()
        super().__init__(argv, stdin=stdin, stdout=stdout, stderr=stderr,
                         env=env if env is not None else test.env(path), cwd=cwd or test.root,
                         preexec_fn=preexec, pass_fds=pass_fds)
        self.lines = []
        self.arrivals = []
        self.output = b""  # the output read so far: the lines given and the start of more
        self.pending = b""  # the part of it past the last line given
        watchdog = threading.Timer(WATCHDOG_SECONDS, self.kill)
        watchdog.daemon = True
        watchdog.start()
        test.addCleanup(self.close)
        test.addCleanup(watchdog.cancel)

    def read_lines(self, count: int, timeout: float = None):
        """Reads until `count` lines in all have arrived, the output ends or (with `timeout`)
        that many seconds have passed; returns the lines."""
        deadline = None if timeout is None else time.monotonic() + timeout
        while len(self.lines) < count:
            if b"\n" in self.pending:
                line, _, self.pending = self.pending.partition(b"\n")
                self.lines.append(line.decode(errors="surrogateescape"))
                continue
            if deadline is not None:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([self.stdout], [], [], left)[0]:
                    break
            chunk = os.read(self.stdout.fileno(), 65536)
            if not chunk:
                break
            now = time.monotonic() - self.started
            self.arrivals.extend([now] * chunk.count(b"\n"))
            self.output += chunk
            self.pending += chunk
        return self.lines

    def type(self, text: bytes):
        self.stdin.write(text)
        self.stdin.flush()

    def ended(self, within: float) -> bool:
        try:
            self.wait(timeout=within)
            return True
        except subprocess.TimeoutExpired:
            return False

    def error_output(self, gathered: bytes) -> bytes:
        """The error output of the run, given what was gathered from its pipe."""
        return gathered

    def finish(self, input: bytes = b"", end_input: bool = False, timeout: float = 30) -> Run:
        """Types `input` (standard input stays open unless `end_input`, so what is typed must
        end the program itself), gathers the output and error output until the program ends and
        gives the whole run. TimeoutExpired if it has not ended within `timeout`."""
        if self.stdin and not self.stdin.closed:
            try:
                self.type(input)
                if end_input:
                    self.stdin.close()
            except BrokenPipeError:  # it has ended already
                pass
        deadline = time.monotonic() + timeout
        streams = [stream for stream in (self.stdout, self.stderr)
                   if stream and not stream.closed]
        gathered = {stream: b"" for stream in streams}
        with selectors.DefaultSelector() as waiting:
            for stream in streams:
                waiting.register(stream, selectors.EVENT_READ)
            while waiting.get_map():
                left = deadline - time.monotonic()
                if left <= 0:
                    raise subprocess.TimeoutExpired(self.args, timeout)
                for key, _ in waiting.select(left):
                    chunk = os.read(key.fd, 65536)
                    if chunk:
                        gathered[key.fileobj] += chunk
                    else:
                        waiting.unregister(key.fileobj)
        status = self.wait(max(deadline - time.monotonic(), 0.1))
        rest = self.pending + gathered.get(self.stdout, b"")
        given = self.output[:len(self.output) - len(self.pending)]
        self.pending = b""
        return Run(given + rest, self.error_output(gathered.get(self.stderr, b"")), status,
                   time.monotonic() - self.started, rest)

    def close(self):
        if self.poll() is None:
            self.kill()
        self.wait()
        for stream in (self.stdin, self.stdout, self.stderr):
            if stream and not stream.closed:
                try:
                    stream.close()
                except BrokenPipeError:  # what was typed and never read
                    pass


class EndToEnd(unittest.TestCase):
    # What a user types to end a run once its lines have come.
    ENTER_TWICE = b"\n\n"
    # How long a whole run may take, and how long it may take to end once told to.
    RUN_TIMEOUT = 30
    END_TIMEOUT = 10
    # How long a test waits for lines to come; None: until the output ends (the watchdog
    # bounds it).
    LINES_TIMEOUT = None

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = Path(self.tmp.name)
        self.double = Double(self.root)

    def copy_for_anyone(self, program: str, folder: str = "programs") -> str:
        """A copy of `program` in self.root/folder that every user may run: a test that runs
        as another user cannot count on reaching the build tree (a clone in a folder of mode
        0700 keeps it from them)."""
        target = self.root / folder
        target.mkdir(parents=True, exist_ok=True)
        folder_on_the_way = target
        while folder_on_the_way != self.root.parent:
            os.chmod(folder_on_the_way, 0o755)
            folder_on_the_way = folder_on_the_way.parent
        copy = target / Path(program).name
        shutil.copy2(program, copy)
        return str(copy)

    def tearDown(self):
        self.double.stop_all()
        # The children of a tool that has already ended (it does not wait for them) may still
        # be writing into the folder: try again for a few seconds.
        for _ in range(50):
            try:
                self.tmp.cleanup()
                return
            except OSError:
                time.sleep(0.1)
        self.tmp.cleanup()

    def env(self, path=None):
        env = dict(os.environ)
        env["PATH"] = path if path is not None else DOUBLE_DIR + ":/usr/bin:/bin"
        env["PSDOUBLE_DIR"] = str(self.double.dir)
        return env

    def start(self, **how) -> Session:
        """Starts the tool as `how` says (the keywords of Session)."""
        return Session(self, **how)

    def run_tool(self, input: bytes = b"", after: int = None, timeout: float = None,
                 **how) -> Run:
        """Runs the tool to its end. With `after`, it gets `input` once that many lines have
        come (the test fails if they do not) and must end on it with its standard input still
        open, or, with no `input`, gets the end of its input then; otherwise `input` and then
        the end of its input are all it gets."""
        timeout = timeout or self.RUN_TIMEOUT
        session = self.start(**how)
        if after is not None:
            lines = session.read_lines(after, self.LINES_TIMEOUT)
            self.assertEqual(len(lines), after, f"output: {session.output!r}")
        return session.finish(input, end_input=after is None or not input, timeout=timeout)

    def lines_then_end(self, session: Session, count: int):
        """Reads the banner and `count` lines; two Enters must then end the process at once
        with status 0, with nothing more on its output or error output. Gives the lines after
        the banner."""
        lines = list(session.read_lines(count + 1, self.LINES_TIMEOUT))
        run = session.finish(self.ENTER_TWICE, timeout=self.END_TIMEOUT)
        self.assertEqual(run.status, 0, lines)
        self.assertEqual((run.rest, run.stderr), (b"", b""), lines)
        self.assertEqual(len(lines), count + 1, lines)
        self.assertEqual(lines[0], BANNER)
        return lines[1:]

    def expect_lines_then_end(self, shown: dict, session: Session = None):
        """lines_then_end for exactly the `shown` lines (query -> line), of `session` or of the
        tool started as it is; gives the banner and the lines."""
        lines = self.lines_then_end(session or self.start(), len(shown))
        self.assertEqual(sorted(lines), sorted(shown.values()))
        return [BANNER] + lines


MIB = 1 << 20


def about_a_mib_of(query: str) -> bytes:
    """The query's desktop fixture repeated to about a MiB."""
    listing = (FIXTURES / f"{query}-desktop.txt").read_bytes()
    return listing * (MIB // len(listing))


class ChildFaultRows:
    """A fault table of child behaviours, for a test class that has `double`, `row_doubles` and
    `expect_lines_then_end(shown)`. ROWS holds (fault, query, what the double is told, the
    query's line or None when it never comes); each row runs with a double of its own."""

    ROWS = []

    def test_rows(self):
        for fault, query, told, line in self.ROWS:
            with self.subTest(fault=fault, query=query):
                row_root = self.root / fault.replace(" ", "-")
                row_root.mkdir()
                self.double = type(self.double)(row_root)
                self.row_doubles.append(self.double)
                self.double.answer_samples()
                for what, content in told.items():
                    self.double.set(query, what, content)
                shown = dict(SAMPLE_BY_QUERY)
                if line is None:
                    del shown[query]
                else:
                    shown[query] = line
                self.expect_lines_then_end(shown)
