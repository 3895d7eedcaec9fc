# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
"""End-to-end tests of the Linux powershell stand-in: the real hwsummary with the stand-in first
on PATH and its sources pointed at fixture machines, the stand-in's own arguments, and the
installed command."""

import os
import resource
import subprocess
import unittest
from pathlib import Path

from harness import BANNER, BIN, COMMANDS, EMPTY_BY_QUERY, QUERIES, EndToEnd

STANDIN = os.environ["STANDIN_BIN"]
STANDIN_DIR = str(Path(STANDIN).parent)
MAKE_FIXTURE = os.environ["STANDIN_MAKE_FIXTURE"]
BUILD_DIR = os.environ["STANDIN_BUILD_DIR"]
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
SYSTEM_PATH = "/usr/bin:/bin"

# The three command texts the tool is built with, which the stand-in answers.
CPU_COMMAND, MEMORY_COMMAND, DISK_COMMAND = (COMMANDS[query] for query in QUERIES)

MACHINE_LINES = {
    "server": {
        "CPU:2 * Intel(R) Xeon(R) Silver 4114 CPU @ 2.20GHz 10核 20线程",
        "Memory:32GB 2666Mhz DDR4,32GB 2666Mhz DDR4,32GB 2666Mhz DDR4,32GB 2666Mhz DDR4",
        "Disk:3726GB HDD,894GB SSD,1117GB HDD",
    },
    "laptop": {
        "CPU:1 * 11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz 4核 8线程",
        "Memory:8GB 3200Mhz DDR4,8GB 3200Mhz DDR4",
        "Disk:476GB SSD",
    },
    "vm": {
        "CPU:1 * QEMU Virtual CPU version 2.5+ 4核 4线程",
        EMPTY_BY_QUERY["memory"],
        "Disk:20GB Unspecified,256GB Unspecified",
    },
}


class StandinCase(EndToEnd):
    def machine(self, kind):
        folder = self.root / kind
        subprocess.run([MAKE_FIXTURE, kind, str(folder)], check=True)
        return str(folder)

    def standin_env(self, path, root=None):
        env = self.env(path)
        env.pop("HWSUMMARY_STANDIN_ROOT", None)
        if root is not None:
            env["HWSUMMARY_STANDIN_ROOT"] = root
        return env

    def assert_report(self, run, lines):
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.lines[0], BANNER)
        self.assertEqual(set(run.lines[1:4]), lines)
        self.assertEqual(run.lines[4:], [], "nothing after the three lines")
        self.assertTrue(run.stdout.endswith(b"\n"))


class ToolWithStandin(StandinCase):
    def test_three_lines_for_each_fixture_machine(self):
        for kind, lines in MACHINE_LINES.items():
            with self.subTest(kind):
                env = self.standin_env(STANDIN_DIR + ":" + SYSTEM_PATH, self.machine(kind))
                self.assert_report(self.run_tool(after=4, env=env), lines)

    def test_this_machine(self):
        run = self.run_tool(after=4, env=self.standin_env(STANDIN_DIR + ":" + SYSTEM_PATH))
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.lines[0], BANNER)
        by_label = {line.split(":", 1)[0]: line for line in run.lines[1:4]}
        self.assertEqual(set(by_label), {"CPU", "Memory", "Disk"})
        # A real machine has a processor with a name and cores.
        self.assertNotRegex(by_label["CPU"], r"^CPU:0 \*|  核")


class StandinArguments(StandinCase):
    def run_standin(self, args, root):
        p = subprocess.run([STANDIN, *args], capture_output=True,
                           env=self.standin_env(SYSTEM_PATH, root), timeout=30)
        return p.returncode, p.stdout, p.stderr

    def test_exactly_command_and_one_of_the_three_texts(self):
        root = self.machine("laptop")
        for command in (CPU_COMMAND, MEMORY_COMMAND, DISK_COMMAND):
            with self.subTest(command):
                status, out, err = self.run_standin(["-command", command], root)
                self.assertEqual((status, err), (0, b""))
                # CR LF line ends, as Windows PowerShell writes them.
                self.assertTrue(out.startswith(b"\r\n\r\n") and out.endswith(b"\r\n\r\n\r\n"),
                                out)
                self.assertNotRegex(out, rb"(?<!\r)\n")

    def test_anything_else_is_one_line_of_error_and_status_1(self):
        root = self.machine("laptop")
        cases = [
            [],
            ["-command"],
            ["-Command", CPU_COMMAND],
            ["-command", CPU_COMMAND, "extra"],
            ["-command", CPU_COMMAND + " "],
            ["-command", CPU_COMMAND.lower()],
            ["-command", "Get-Process"],
            [CPU_COMMAND],
        ]
        for args in cases:
            with self.subTest(args=args):
                status, out, err = self.run_standin(args, root)
                self.assertEqual(status, 1)
                self.assertEqual(out, b"")
                self.assertEqual(err.count(b"\n"), 1, err)
                self.assertTrue(err.endswith(b"\n"), err)

    def test_sources_it_cannot_read_fail_the_query(self):
        empty = self.root / "empty"
        empty.mkdir()
        status, out, err = self.run_standin(["-command", CPU_COMMAND], str(empty))
        self.assertEqual((status, out), (1, b""))
        self.assertIn(b"CPU", err)


class StandinOutputFaults(StandinCase):
    """Standard output the listing cannot be written to: a word on the error output and
    status 1, never a silent status or death by SIGPIPE."""

    def test_rows(self):
        root = self.machine("laptop")

        def closed():
            return {"stdout": subprocess.DEVNULL, "preexec_fn": lambda: os.close(1)}

        def full():
            return {"stdout": open("/dev/full", "wb")}

        def reader_gone():
            read_end, write_end = os.pipe()
            os.close(read_end)
            return {"stdout": write_end}

        def past_the_size_limit():  # a file of 10 bytes at most: EFBIG, not SIGXFSZ
            def limit():
                resource.setrlimit(resource.RLIMIT_FSIZE, (10, resource.RLIM_INFINITY))
            return {"stdout": open(self.root / "listing", "wb"), "preexec_fn": limit}

        for fault, setup, reason in (("closed", closed, b"Bad file descriptor"),
                                     ("full", full, b"No space left on device"),
                                     ("reader gone", reader_gone, b"Broken pipe"),
                                     ("past the file-size limit", past_the_size_limit,
                                      b"File too large")):
            with self.subTest(fault):
                streams = setup()
                try:
                    p = subprocess.run([STANDIN, "-command", DISK_COMMAND], stderr=subprocess.PIPE,
                                       env=self.standin_env(SYSTEM_PATH, root), timeout=30,
                                       **streams)
                finally:
                    out = streams["stdout"]
                    if isinstance(out, int) and out > 2:
                        os.close(out)
                    elif hasattr(out, "close"):
                        out.close()
                self.assertEqual(p.returncode, 1, p.stderr)
                self.assertEqual(p.stderr.count(b"\n"), 1, p.stderr)
                self.assertIn(b"standard output", p.stderr)
                self.assertIn(reason, p.stderr)


@unittest.skipUnless(os.geteuid() == 0 and os.path.exists("/usr/bin/setpriv"),
                     "needs root to make an SMBIOS table only root may read, and setpriv")
class OrdinaryUser(StandinCase):
    """The tool run by a user who is not root, on machines whose SMBIOS table only root may
    read, as the kernel makes it."""

    NOBODY = ["/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]

    def setUp(self):
        super().setUp()
        # Copies that user nobody can reach wherever the build tree is.
        self.tool = self.copy_for_anyone(BIN)
        self.standin = self.copy_for_anyone(STANDIN, "programs/standin")
        self.path = str(Path(self.standin).parent) + ":" + SYSTEM_PATH

    def root_only_table(self, kind):
        folder = self.machine(kind)
        os.chmod(Path(folder, "sys/firmware/dmi/tables/DMI"), 0o400)
        return folder

    def test_memory_comes_from_udev(self):
        for kind in ("server", "laptop"):
            with self.subTest(kind):
                env = self.standin_env(self.path, self.root_only_table(kind))
                run = self.run_tool(after=4, program=self.NOBODY + [self.tool], env=env)
                self.assert_report(run, MACHINE_LINES[kind])

    def test_without_udev_the_standin_says_what_would_help(self):
        folder = self.root_only_table("server")
        os.remove(Path(folder, "run/udev/data/+dmi:id"))
        env = self.standin_env(self.path, folder)
        run = self.run_tool(after=4, program=self.NOBODY + [self.tool], env=env)
        self.assertIn(EMPTY_BY_QUERY["memory"], run.lines)
        p = subprocess.run(self.NOBODY + [self.standin, "-command", MEMORY_COMMAND],
                           capture_output=True, env=env, timeout=30)
        self.assertEqual((p.returncode, p.stdout), (1, b""))
        self.assertEqual(p.stderr.count(b"\n"), 1, p.stderr)
        for part in (b"Permission denied", b"as root", b"udev"):
            self.assertIn(part, p.stderr)


class Installed(StandinCase):
    """cmake --install into a fresh prefix, then the command a user runs."""

    def setUp(self):
        super().setUp()
        self.prefix = self.root / "prefix"
        p = subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", str(self.prefix)],
                           capture_output=True, timeout=120)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)

    def test_layout_keeps_the_standin_out_of_bin(self):
        self.assertEqual(sorted(os.listdir(self.prefix / "bin")), ["hwsummary"])
        private = self.prefix / "libexec" / "hwsummary"
        self.assertEqual(sorted(os.listdir(private)), ["hwsummary", "powershell"])
        for program in (self.prefix / "bin" / "hwsummary", private / "powershell"):
            self.assertTrue(os.access(program, os.X_OK), program)

    def test_installed_command_reaches_the_standin_without_path_changes(self):
        command = str(self.prefix / "bin" / "hwsummary")
        env = self.standin_env(SYSTEM_PATH, self.machine("server"))
        self.assert_report(self.run_tool(after=4, program=command, env=env),
                           MACHINE_LINES["server"])
        # Through a link to it from elsewhere, as package managers and users make them.
        link = self.root / "links" / "hwsummary"
        link.parent.mkdir()
        link.symlink_to(command)
        self.assert_report(self.run_tool(after=4, program=str(link), env=env),
                           MACHINE_LINES["server"])

    def test_installed_command_on_this_machine(self):
        command = str(self.prefix / "bin" / "hwsummary")
        run = self.run_tool(after=4, program=command, env=self.standin_env(SYSTEM_PATH))
        self.assertEqual(run.status, 0, run.stderr)
        self.assertEqual(run.lines[0], BANNER)
        self.assertEqual(sorted(line.split(":", 1)[0] for line in run.lines[1:4]),
                         ["CPU", "Disk", "Memory"])


if __name__ == "__main__":
    unittest.main()
