"""Shared by the Windows end-to-end tests: runs the cross-built hwsummary.exe under Wine with the
Windows powershell double first on the Windows PATH.

Wine builds a Windows program's PATH and PATHEXT from its registry, not from the Unix
environment; WINEPATH is put in front of that PATH. So the double's folder goes first through
WINEPATH, and a test that needs an exact PATH or PATHEXT starts hwsummary.exe through env_exec.exe,
which sets them in Windows and then runs it."""

import os
import pty
import re
import select
import signal
import subprocess
import sys
import threading
import time
from pathlib import Path

from harness import BIN, DOUBLE_DIR, EndToEnd, Run

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "helpers"))
from under_wine import wine_failed  # noqa: E402

WINE = os.environ["HWSUMMARY_WINE"]
ENV_EXEC = os.environ["HWSUMMARY_ENV_EXEC"]
WINESERVER_CANDIDATES = ("wineserver64", "wineserver")

EMPTY_LINES = {"CPU:0 *  核 线程", "Memory:未检测到内存条", "Disk:未检测到硬盘"}

# Printed when Wine itself failed in a run, in its own start or teardown (see under_wine.py); a
# program's own crash would instead end it with a Windows exception code. run_wine_suite.py
# reruns a module that failed after it once.
WINE_FAILURE_MARK = "Wine itself failed in this run"


def note_status(status: int, error_output: bytes = b"") -> int:
    """Gives `status` back, marking first on the error output a status that Wine gave, not the
    program."""
    if wine_failed(status, b"", error_output):
        sys.stderr.write(f"\n{WINE_FAILURE_MARK} (status {status})\n")
        sys.stderr.flush()
    return status


def windows_path(path) -> str:
    """The Windows path of a Unix path: Wine's drive Z: is the root of the file system."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def start_wineserver():
    """Starts Wine's server for the whole suite, on no terminal or pipe of ours. One started by
    a test's own wine process would hold that test's output pipe open after the program ended."""
    for name in WINESERVER_CANDIDATES:
        server = Path(WINE).parent / name
        if server.exists():
            subprocess.run([str(server), "-p"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            return


class Session:
    """A running hwsummary.exe whose output lines are gathered as they come.

    Its error output goes to a file, not a pipe: every Wine process keeps the Unix error output
    of the wine process that started it (for Wine's own messages), so a lingering child would
    hold a pipe open long after the program ended."""

    def __init__(self, args, env, cwd, stderr_path):
        self.started = time.monotonic()
        self.stderr_path = stderr_path
        with open(stderr_path, "wb") as stderr:
            self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         stderr=stderr, env=env, cwd=cwd)
        self.out = bytearray()
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._pump)
        self.reader.start()

    def _pump(self):
        while chunk := self.proc.stdout.read1(65536):
            with self.changed:
                self.out.extend(chunk)
                self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def wait_for_lines(self, count: int, timeout: float = 30) -> bool:
        """Waits until `count` whole lines have been written; False if they do not come."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while self.out.count(b"\n") < count:
                left = deadline - time.monotonic()
                if left <= 0 or not self.reader.is_alive():
                    return self.out.count(b"\n") >= count
                self.changed.wait(min(left, 0.1))
        return True

    def send(self, data: bytes):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def finish(self, timeout: float = 30) -> Run:
        status = note_status(self.proc.wait(timeout=timeout),
                             Path(self.stderr_path).read_bytes())
        elapsed = time.monotonic() - self.started
        self.reader.join(timeout)
        for stream in (self.proc.stdin, self.proc.stdout):
            stream.close()
        return Run(bytes(self.out), Path(self.stderr_path).read_bytes(), status, elapsed)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
        if not self.proc.stdout.closed:
            self.finish()


class ConsoleSession:
    """hwsummary.exe on a terminal: Wine then gives it a console, whose screen it draws on the
    terminal with escape sequences, in the terminal's character set (UTF-8 here)."""

    ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07")

    def __init__(self, args, env, cwd, stderr_path):
        self.stderr_path = stderr_path
        self.master, terminal = pty.openpty()
        env = dict(env, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm")
        with open(stderr_path, "wb") as stderr:
            self.proc = subprocess.Popen(args, stdin=terminal, stdout=terminal, stderr=stderr,
                                         env=env, cwd=cwd, start_new_session=True)
        os.close(terminal)
        self.screen = b""

    def _read(self, timeout: float):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if ready:
            try:
                self.screen += os.read(self.master, 65536)
            except OSError:  # the terminal is gone with the program
                time.sleep(timeout)

    def text(self) -> str:
        return self.ESCAPES.sub(b"", self.screen).decode("utf-8", "replace")

    def wait_for(self, lines, timeout: float = 30) -> bool:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if all(line in self.text() for line in lines):
                return True
            self._read(0.1)
        return False

    def type(self, keys: bytes):
        os.write(self.master, keys)

    def finish(self, timeout: float = 30) -> int:
        deadline = time.monotonic() + timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            self._read(0.1)
        return note_status(self.proc.wait(timeout=1), Path(self.stderr_path).read_bytes())

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)


class WineEndToEnd(EndToEnd):
    """EndToEnd for hwsummary.exe under Wine. `path` is put in front of the Windows PATH (the
    double's folder by default); `windows_env` instead runs the program through env_exec.exe
    with exactly those Windows variables (a value of None removes one)."""

    @classmethod
    def setUpClass(cls):
        start_wineserver()

    def env(self, path=None):
        env = dict(os.environ)
        env["WINEPATH"] = path if path is not None else windows_path(DOUBLE_DIR)
        env["PSDOUBLE_DIR"] = windows_path(self.double.dir)
        env.setdefault("WINEDEBUG", "-all")
        return env

    def command(self, exe=None, windows_env=None):
        exe = exe or BIN
        if windows_env is None:
            return [WINE, str(exe)]
        settings = [name if value is None else f"{name}={value}"
                    for name, value in windows_env.items()]
        return [WINE, ENV_EXEC, *settings, "--", windows_path(exe)]

    def start(self, path=None, cwd=None, exe=None, windows_env=None) -> Session:
        return Session(self.command(exe, windows_env), self.env(path), cwd or self.root,
                       self.root / "stderr")

    def start_on_console(self, path=None) -> ConsoleSession:
        return ConsoleSession(self.command(), self.env(path), self.root, self.root / "stderr")

    def run_tool(self, stdin=b"", path=None, cwd=None, timeout=60, exe=None, windows_env=None):
        session = self.start(path, cwd, exe, windows_env)
        try:
            session.send(stdin)
            session.proc.stdin.close()
            return session.finish(timeout)
        finally:
            session.kill()

    def run_to_the_end(self, lines=4, **how) -> Run:
        """Runs until the banner and the three report lines are out, then presses Enter twice."""
        session = self.start(**how)
        try:
            self.assertTrue(session.wait_for_lines(lines), f"output: {bytes(session.out)!r}")
            session.send(b"\r\n\r\n")
            return session.finish()
        finally:
            session.kill()
