# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
"""What the Windows tests need of Wine, in one place: the Wine prefix of a build tree and its
server, what Wine's own failures look like, and the one rerun of a Windows test that failed.

    python3 wine.py setup          makes the prefix (the first time, about half a minute) and
                                   starts its server for the whole run
    python3 wine.py stop           ends that server
    python3 wine.py run COMMAND... runs a Windows test (a test program under Wine, or an
                                   end-to-end test class) and, when it fails, once more

The environment says which Wine and which prefix: HWSUMMARY_WINE (wine64, or wine for a 32-bit
build) and WINEPREFIX, as the build tree's tests are given them (wine_tests.cmake).

Why a failed test runs once more: Wine itself fails now and then, in its own start or teardown,
and then the status is Wine's, not the program's (docs/windows.md). Its process dies of SIGSEGV
or SIGABRT; glibc's loader stops it ("Inconsistency detected by ld.so", status 127); its client
library loses the server ("wine client error: ..."); its loader cannot start the program
("wine: ..." and status 1); a GoogleTest program printed "[  PASSED  ]" with no failure and
still ended with another status; or the end-to-end harness marked a run (WINE_FAILURE_MARK).
Some of its failures leave no such mark, so every failed test runs once more; the log says why
(the mark found, or that none was), and the second run decides, with every check as strict as
the first."""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

WINE_FAILURES = re.compile(rb"^(Inconsistency detected by ld\.so|wine client error|wine: ).*$",
                           re.M)
GTEST_PASSED = re.compile(rb"^\[  PASSED  \] \d+ tests?\.", re.M)
GTEST_FAILED = re.compile(rb"^\[  FAILED  \]", re.M)
# Printed by the end-to-end harness when Wine itself failed in a run of hwsummary.exe; a
# program's own crash would instead end it with a Windows exception code.
WINE_FAILURE_MARK = "Wine itself failed in this run"
SERVER_NAMES = ("wineserver64", "wineserver")


def wine() -> str:
    return os.environ["HWSUMMARY_WINE"]


def wine_failure(status: int, out: bytes, err: bytes):
    """What shows that Wine itself, not the program, gave a run's status; None when nothing
    does."""
    if status == 0:
        return None
    if status in (-signal.SIGSEGV, -signal.SIGABRT):
        return f"its process died of {signal.Signals(-status).name}"
    found = WINE_FAILURES.search(err)
    if found:
        return f'it said "{found.group(0).decode(errors="replace").strip()}" (status {status})'
    marked = re.search(rb"^" + re.escape(WINE_FAILURE_MARK.encode()) + rb".*$", err, re.M)
    if marked:
        return f'the harness printed "{marked.group(0).decode(errors="replace").strip()}"'
    if GTEST_PASSED.search(out) and not GTEST_FAILED.search(out):
        return f"GoogleTest passed, yet the status is {status}"
    return None


def server() -> str:
    """Wine's server program: beside the wine program, else on PATH."""
    for name in SERVER_NAMES:
        beside = Path(wine()).parent / name
        if beside.exists():
            return str(beside)
    for name in SERVER_NAMES:
        found = shutil.which(name)
        if found:
            return found
    sys.exit(f"no {' or '.join(SERVER_NAMES)} beside {wine()} or on PATH")


def quietly(command):
    """Runs a Wine program on no terminal or pipe of ours: Wine's background processes keep the
    standard streams they start with, and would hold a pipe open."""
    return subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, check=False).returncode


def setup():
    """Makes the prefix if it is not there yet and starts one persistent server for it (it
    fails, harmlessly, when one runs already). Tests started side by side wait for each other
    here, so the prefix is made once."""
    prefix = Path(os.environ["WINEPREFIX"])
    prefix.parent.mkdir(parents=True, exist_ok=True)
    with open(f"{prefix}.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        made = (prefix / "drive_c").is_dir()
        prefix.mkdir(exist_ok=True)
        quietly([server(), "-p"])
        if not made:
            quietly([wine(), "wineboot", "-i"])


def stop():
    quietly([server(), "-k"])


def run_once(command):
    """Runs the command with its output in files, not pipes, for the same reason as quietly."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(command, stdout=out, stderr=err, check=False).returncode
        out.seek(0)
        err.seek(0)
        output = out.read(), err.read()
    sys.stdout.buffer.write(output[0])
    sys.stdout.flush()
    sys.stderr.buffer.write(output[1])
    sys.stderr.flush()
    return status, *output


def run(command) -> int:
    setup()
    status, out, err = run_once(command)
    if status != 0:
        cause = wine_failure(status, out, err)
        why = (f"Wine itself failed: {cause}" if cause else
               f"status {status}, with no mark of Wine's own failures")
        sys.stderr.write(f"\n== {why}; running it once more (docs/windows.md)\n")
        sys.stderr.flush()
        status, _, _ = run_once(command)
    # A signal's negative status becomes the shell's 128 + signal.
    return status if status >= 0 else 128 - status


def main() -> int:
    what = sys.argv[1] if len(sys.argv) > 1 else ""
    if what == "setup" and len(sys.argv) == 2:
        setup()
        return 0
    if what == "stop" and len(sys.argv) == 2:
        stop()
        return 0
    if what == "run" and len(sys.argv) > 2:
        return run(sys.argv[2:])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
