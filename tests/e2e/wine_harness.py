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
import subprocess
import sys
import threading
import time
from pathlib import Path

import wine
from harness import BIN, DOUBLE_DIR, EndToEnd, Run

ENV_EXEC = os.environ["HWSUMMARY_ENV_EXEC"]
ENTER_TWICE = b"\r\n\r\n"


def note_status(status: int, error_output: bytes = b"") -> int:
    """Gives `status` back, marking first on the error output a status that Wine gave, not the
    program, for the rerun of wine.py to name."""
    cause = wine.wine_failure(status, b"", error_output)
    if cause:
        sys.stderr.write(f"\n{wine.WINE_FAILURE_MARK}: {cause}\n")
        sys.stderr.flush()
    return status


def windows_path(path) -> str:
    """The Windows path of a Unix path: Wine's drive Z: is the root of the file system."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


class Session(subprocess.Popen):
    """A running hwsummary.exe (see WineEndToEnd.start) whose output lines are gathered as they
    come, once a test waits for them.

    Its error output goes to a file, not a pipe: every Wine process keeps the Unix error output
    of the wine process that started it (for Wine's own messages), so a lingering child would
    hold a pipe open long after the program ended."""

    def __init__(self, argv, env, cwd, stderr_path, stdin=subprocess.PIPE,
                 stdout=subprocess.PIPE):
        self.started = time.monotonic()
        self.stderr_path = stderr_path
        with open(stderr_path, "wb") as stderr:
            super().__init__(argv, stdin=stdin, stdout=stdout, stderr=stderr, env=env, cwd=cwd)
        self.out = bytearray()
        self.changed = threading.Condition()
        self.reader = None

    def _pump(self):
        while chunk := self.stdout.read1(65536):
            with self.changed:
                self.out.extend(chunk)
                self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def _gather(self):
        """Starts gathering the output, unless the test reads it itself."""
        if self.reader is None and self.stdout and not self.stdout.closed:
            self.reader = threading.Thread(target=self._pump)
            self.reader.start()

    def wait_for_lines(self, count: int, timeout: float = 30) -> bool:
        """Waits until `count` whole lines have been written; False if they do not come."""
        self._gather()
        deadline = time.monotonic() + timeout
        with self.changed:
            while self.out.count(b"\n") < count:
                left = deadline - time.monotonic()
                if left <= 0 or not self.reader.is_alive():
                    return self.out.count(b"\n") >= count
                self.changed.wait(min(left, 0.1))
        return True

    def send(self, data: bytes):
        self.stdin.write(data)
        self.stdin.flush()

    def error_output(self) -> bytes:
        return Path(self.stderr_path).read_bytes()

    def status(self, timeout: float = 30) -> int:
        """The exit status, once the program has ended, marked when Wine gave it."""
        return note_status(self.wait(timeout=timeout), self.error_output())

    def finish(self, input: bytes = b"", end_input: bool = False, timeout: float = 30) -> Run:
        """Sends `input` (standard input stays open unless `end_input`, so what is sent must end
        the program itself), waits for the end and gives the whole run."""
        self._gather()
        if self.stdin and not self.stdin.closed:
            self.send(input)
            if end_input:
                self.stdin.close()
        status = self.status(timeout)
        if self.reader:
            self.reader.join(timeout)
        if self.stdout:
            self.stdout.close()
        return Run(bytes(self.out), self.error_output(), status,
                   time.monotonic() - self.started)

    def close(self):
        if self.poll() is None:
            self.kill()
        self.wait()
        if self.reader:
            self.reader.join()
        for stream in (self.stdin, self.stdout):
            if stream and not stream.closed:
                try:
                    stream.close()
                except BrokenPipeError:
                    pass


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
        if self.master is not None:
            os.close(self.master)
            self.master = None


class WineEndToEnd(EndToEnd):
    """EndToEnd for hwsummary.exe under Wine, started with the same keywords: program (the
    exe), sh, path (put in front of the Windows PATH; the double's folder by default), cwd,
    stdin and stdout. `windows_env` instead runs the program through env_exec.exe with exactly
    those Windows variables (a value of None removes one)."""

    @classmethod
    def setUpClass(cls):
        wine.setup()

    def env(self, path=None):
        env = dict(os.environ)
        env["WINEPATH"] = path if path is not None else windows_path(DOUBLE_DIR)
        env["PSDOUBLE_DIR"] = windows_path(self.double.dir)
        env.setdefault("WINEDEBUG", "-all")
        return env

    def command(self, program=None, windows_env=None):
        program = program or BIN
        if windows_env is None:
            return [wine.wine(), str(program)]
        settings = [name if value is None else f"{name}={value}"
                    for name, value in windows_env.items()]
        return [wine.wine(), ENV_EXEC, *settings, "--", windows_path(program)]

    def start(self, program=None, sh=None, path=None, cwd=None, windows_env=None,
              **streams) -> Session:
        """Starts hwsummary.exe, as EndToEnd.start does (the keywords of harness.Session)."""
        argv = self.command(program, windows_env)
        if sh is not None:
            argv = ["/bin/sh", "-c", sh, "sh", *argv]
        session = Session(argv, self.env(path), cwd or self.root, self.root / "stderr",
                          **streams)
        self.addCleanup(session.close)
        return session

    def start_on_console(self, path=None) -> ConsoleSession:
        console = ConsoleSession(self.command(), self.env(path), self.root, self.root / "stderr")
        self.addCleanup(console.close)
        return console

    def run_tool(self, input: bytes = b"", after: int = None, timeout: float = 60,
                 **how) -> Run:
        """Runs hwsummary.exe to its end, as EndToEnd.run_tool does. ENTER_TWICE is the input
        that ends a run after its lines."""
        session = self.start(**how)
        if after is not None:
            self.assertTrue(session.wait_for_lines(after), f"output: {bytes(session.out)!r}")
        return session.finish(input, end_input=after is None or not input, timeout=timeout)
