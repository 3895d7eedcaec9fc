"""Runs one Windows end-to-end module under Wine, and runs it once more when it failed after
Wine itself had failed in one of its runs (in Wine's own start or teardown, as the harness
marks it). The second run decides, with every check as strict as the first."""

import subprocess
import sys

from wine_harness import WINE_FAILURE_MARK

command = [sys.executable, "-m", "unittest", "-v", sys.argv[1]]
first = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                       errors="replace")
sys.stdout.write(first.stdout)
sys.stderr.write(first.stderr)
if first.returncode != 0 and WINE_FAILURE_MARK in first.stderr:
    sys.stderr.write("\n== Wine itself failed in that run: running the module once more\n")
    sys.stderr.flush()
    sys.exit(subprocess.run(command).returncode)
sys.exit(first.returncode)
