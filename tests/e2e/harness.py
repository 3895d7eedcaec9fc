"""Shared by the end-to-end tests: runs the real hwsummary binary with the powershell test double
first on PATH, and sets up what the double answers."""

import os
import select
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


class Run:
    def __init__(self, stdout: bytes, stderr: bytes, status: int, elapsed: float):
        self.stdout, self.stderr, self.status, self.elapsed = stdout, stderr, status, elapsed
        self.lines = stdout.decode().split("\n")


class EndToEnd(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = Path(self.tmp.name)
        self.double = Double(self.root)

    def tearDown(self):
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

    def run_tool(self, stdin=b"", path=None, cwd=None, timeout=30):
        start = time.monotonic()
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
