"""Runs a Windows test program under Wine, with its output passed on, and runs it once more when
Wine itself failed, in its own start or teardown: the status is then Wine's, not the program's.
The second run decides, with every check as strict as the first.

Wine's own failures: its process dies of SIGSEGV or SIGABRT (seen in its teardown); glibc's
loader stops it with "Inconsistency detected by ld.so" (seen in its teardown, status 127); its
client library loses the server ("wine client error: ..."); its loader cannot start the program
("wine: ..." and status 1). A GoogleTest program that printed its closing "[  PASSED  ]" with no
failure and still ended with another status counts too.

Usage: under_wine.py WINE PROGRAM [ARG...]; the environment is passed on as it is."""

import re
import signal
import subprocess
import sys
import tempfile

WINE_FAILURES = re.compile(rb"^(Inconsistency detected by ld\.so|wine client error|wine: )", re.M)
GTEST_PASSED = re.compile(rb"^\[  PASSED  \] \d+ tests?\.", re.M)
GTEST_FAILED = re.compile(rb"^\[  FAILED  \]", re.M)


def run(command):
    """Runs the command with its output in files, not pipes: a Wine process that lingers after
    the program keeps the streams it was started with, and would hold a pipe open."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(command, stdout=out, stderr=err, check=False).returncode
        out.seek(0)
        err.seek(0)
        return status, out.read(), err.read()


def wine_failed(status: int, out: bytes, err: bytes) -> bool:
    if status == 0:
        return False
    if status in (-signal.SIGSEGV, -signal.SIGABRT):
        return True
    if WINE_FAILURES.search(err):
        return True
    return bool(GTEST_PASSED.search(out)) and not GTEST_FAILED.search(out)


def main() -> int:
    command = sys.argv[1:]
    status, out, err = run(command)
    sys.stdout.buffer.write(out)
    sys.stderr.buffer.write(err)
    if wine_failed(status, out, err):
        sys.stdout.flush()
        sys.stderr.write(f"\n== Wine itself failed (status {status}): "
                         "running it once more\n")
        sys.stderr.flush()
        status, out, err = run(command)
        sys.stdout.buffer.write(out)
        sys.stderr.buffer.write(err)
    # A signal's negative status becomes the shell's 128 + signal.
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main())
