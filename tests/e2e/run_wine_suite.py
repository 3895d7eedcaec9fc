"""Runs one Windows end-to-end module under Wine, and runs it once more when it failed after
Wine's own process died of SIGSEGV (a crash of Wine's teardown, marked by the harness). The
second run decides, with every check as strict as the first."""

import subprocess
import sys

from wine_harness import WINE_SIGSEGV_MARK

command = [sys.executable, "-m", "unittest", "-v", sys.argv[1]]
first = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       errors="replace")
sys.stdout.write(first.stdout)
sys.stderr.write(first.stderr)
if first.returncode != 0 and WINE_SIGSEGV_MARK in first.stderr:
    sys.stderr.write("\n== Wine itself died of SIGSEGV in that run: running the module once more\n")
    sys.stderr.flush()
    sys.exit(subprocess.run(command).returncode)
sys.exit(first.returncode)
