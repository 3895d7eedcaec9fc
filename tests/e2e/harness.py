"""Shared by the end-to-end tests: runs the real hwsummary binary with the powershell test double
first on PATH, and sets up what the double answers."""

import json
import os
import select
import shutil
import signal
import subprocess
import tempfile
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
    def __init__(self, stdout: bytes, stderr: bytes, status: int, elapsed: float):
        self.stdout, self.stderr, self.status, self.elapsed = stdout, stderr, status, elapsed
        # Bytes that are not UTF-8 come through as surrogate escapes, so a line can be turned
        # back into its exact bytes with .encode(errors="surrogateescape").
        self.lines = stdout.decode(errors="surrogateescape").split("\n")
        if self.lines and self.lines[-1] == "":
            self.lines.pop()


class EndToEnd(unittest.TestCase):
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

    def run_tool(self, stdin=b"", path=None, cwd=None, timeout=30, hold=False):
        """Runs the tool to its end. With hold, standard input stays open until the banner and
        three lines have come, and then two Enters end it; otherwise `stdin` is all it gets."""
        start = time.monotonic()
        if hold:
            session = Session(self, path=path, cwd=cwd)
            session.read_lines(4)
            session.type(b"\n\n")
            rest, err = session.proc.communicate(timeout=timeout)
            stdout = "".join(line + "\n" for line in session.lines).encode() + rest
            return Run(stdout, err, session.proc.returncode, time.monotonic() - start)
        p = subprocess.run([BIN], input=stdin, capture_output=True, env=self.env(path),
                           cwd=cwd or self.root, timeout=timeout)
        return Run(p.stdout, p.stderr, p.returncode, time.monotonic() - start)

    def run_until_lines(self, count, argv=None, env=None, timeout=30):
        """Runs the tool (or argv) with standard input an open pipe that never gets data,
        waits until `count` lines have come on standard output, then closes standard input,
        whose end of input ends the tool's wait. Gives up after `timeout` seconds."""
        start = time.monotonic()
        proc = subprocess.Popen(argv or [BIN], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=env or self.env(), cwd=self.root)
        out = b""
        fd = proc.stdout.fileno()
        while out.count(b"\n") < count and time.monotonic() - start < timeout:
            ready, _, _ = select.select([fd], [], [], 0.1)
            if ready:
                chunk = os.read(fd, 65536)
                if not chunk:
                    break
                out += chunk
        proc.stdin.close()
        proc.stdin = None
        rest, err = proc.communicate(timeout=timeout)
        return Run(out + rest, err, proc.returncode, time.monotonic() - start)

class Session:
    """hwsummary started with standard input held open, as a person at a console would."""

    def __init__(self, test: "EndToEnd", path=None, cwd=None, pass_fds=()):
        self.start = time.monotonic()
        self.proc = subprocess.Popen([BIN], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=test.env(path),
                                     cwd=cwd or test.root, pass_fds=pass_fds)
        self.lines = []
        self.arrivals = []
        test.addCleanup(self.close)

    def read_lines(self, count: int):
        """Reads until `count` lines in all have arrived; returns them."""
        while len(self.lines) < count:
            line = self.proc.stdout.readline()
            if not line:
                break
            self.lines.append(line.decode(errors="surrogateescape").rstrip("\n"))
            self.arrivals.append(time.monotonic() - self.start)
        return self.lines

    def type(self, text: bytes):
        self.proc.stdin.write(text)
        self.proc.stdin.flush()

    def ended(self, within: float) -> bool:
        try:
            self.proc.wait(timeout=within)
            return True
        except subprocess.TimeoutExpired:
            return False

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for stream in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            stream.close()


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
