#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
"""Checks that hwsummary.exe carries its version resource, application manifest and icon, read
from the PE file's resource section (layout: Microsoft's PE format and VERSIONINFO
documentation).

    python3 exe_resources_test.py EXE VERSION BANNER_PROGRAM

VERSION is the project's version (x.y.z); BANNER_PROGRAM is a native build of hwsummary, whose
banner gives the title and the credit the version resource must repeat.
"""
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
# The COFF header's Machine: the manifest's processorArchitecture for each.
MANIFEST_ARCH = {0x14C: "x86", 0x8664: "amd64"}
IMAGE_FILE_LARGE_ADDRESS_AWARE = 0x20

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}


def machine_and_characteristics(pe):
    """The COFF header's Machine and Characteristics of a PE file."""
    (pe_at,) = struct.unpack_from("<I", pe, 0x3C)
    machine, characteristics = struct.unpack_from("<H16xH", pe, pe_at + 4)
    return machine, characteristics


def resources(pe):
    """{(type, id): data} of a PE file's resources, first language of each."""
    (pe_at,) = struct.unpack_from("<I", pe, 0x3C)
    assert pe[pe_at:pe_at + 4] == b"PE\0\0", "not a PE file"
    sections, opt_size = struct.unpack_from("<H12xH", pe, pe_at + 6)
    opt = pe_at + 24
    dirs = opt + (112 if struct.unpack_from("<H", pe, opt)[0] == 0x20B else 96)
    rsrc_rva, _ = struct.unpack_from("<II", pe, dirs + 2 * 8)
    for i in range(sections):
        at = opt + opt_size + 40 * i
        vsize, rva, _, raw = struct.unpack_from("<IIII", pe, at + 8)
        if rva <= rsrc_rva < rva + vsize:
            base = raw + rsrc_rva - rva
            to_file = raw - rva
            break
    else:
        raise AssertionError("no resource section")

    def entries(at):
        names, ids = struct.unpack_from("<12xHH", pe, base + at)
        for k in range(names + ids):
            key, value = struct.unpack_from("<II", pe, base + at + 16 + 8 * k)
            yield key, value

    found = {}
    for rtype, sub in entries(0):
        for rid, lang_dir in entries(sub & 0x7FFFFFFF):
            _, leaf = next(entries(lang_dir & 0x7FFFFFFF))
            data_rva, size = struct.unpack_from("<II", pe, base + leaf)
            found[(rtype, rid)] = pe[data_rva + to_file:data_rva + to_file + size]
    return found


def version_info(block):
    """(fixed file info words, {string name: value}) of a VS_VERSIONINFO resource."""
    strings = {}

    def walk(at, end):
        while at + 6 <= end:
            length, value_len, kind = struct.unpack_from("<HHH", block, at)
            if length == 0:
                break
            key_end = block.index(b"\0\0", at + 6)
            while (key_end - at) % 2:
                key_end = block.index(b"\0\0", key_end + 1)
            key = block[at + 6:key_end].decode("utf-16-le")
            value_at = (key_end + 2 + 3) & ~3
            value_size = value_len * 2 if kind == 1 else value_len
            if kind == 1 and value_len:
                strings[key] = block[value_at:value_at + value_size].decode("utf-16-le").rstrip("\0")
            # Blocks (StringFileInfo, its tables, VarFileInfo) hold children; a String holds
            # none, so the walk of its rest finds nothing.
            walk((value_at + value_size + 3) & ~3, at + length)
            at = (at + length + 3) & ~3

    length, value_len, _ = struct.unpack_from("<HHH", block, 0)
    key_end = 6 + len("VS_VERSION_INFO\0") * 2
    fixed_at = (key_end + 3) & ~3
    fixed = struct.unpack_from("<13I", block, fixed_at)
    assert fixed[0] == 0xFEEF04BD, "no VS_FIXEDFILEINFO"
    walk((fixed_at + value_len + 3) & ~3, length)
    return fixed, strings


class ExeResources(unittest.TestCase):
    exe = version = banner_program = None

    @classmethod
    def setUpClass(cls):
        with open(cls.exe, "rb") as f:
            pe = f.read()
        cls.res = resources(pe)
        cls.machine, cls.characteristics = machine_and_characteristics(pe)
        banner = subprocess.run([cls.banner_program], stdin=subprocess.DEVNULL,
                                capture_output=True, env={"PATH": ""}, timeout=60).stdout
        first = banner.decode("utf-8").split("\n")[0]
        cls.title, credit = first.split("     ", 1)
        cls.credit = credit.removesuffix(" 出品")

    def resource(self, rtype, rid=1):
        self.assertIn((rtype, rid), self.res, f"no resource of type {rtype}, id {rid}")
        return self.res[(rtype, rid)]

    def test_version_resource(self):
        fixed, strings = version_info(self.resource(RT_VERSION))
        major, minor, patch = (int(p) for p in self.version.split("."))
        self.assertEqual(fixed[2:6], (major << 16 | minor, patch << 16, major << 16 | minor,
                                      patch << 16), "FILEVERSION, PRODUCTVERSION")
        self.assertEqual(strings.get("ProductName"), "hwsummary")
        self.assertEqual(strings.get("FileDescription"), self.title)
        self.assertEqual(strings.get("FileVersion"), self.version)
        self.assertEqual(strings.get("ProductVersion"), self.version)
        self.assertEqual(strings.get("CompanyName"), self.credit)
        self.assertIn(self.credit, strings.get("LegalCopyright", ""))
        self.assertIn("MIT License", strings.get("LegalCopyright", ""))
        self.assertEqual(strings.get("OriginalFilename"), "hwsummary.exe")

    def test_manifest(self):
        root = ET.fromstring(self.resource(RT_MANIFEST))
        levels = [e.get("level") for e in root.iter() if e.tag.endswith("}requestedExecutionLevel")]
        self.assertEqual(levels, ["asInvoker"])
        ids = {e.get("Id") for e in root.iter() if e.tag.endswith("}supportedOS")}
        self.assertEqual(ids, SUPPORTED_OS)
        arch = [e.get("processorArchitecture") for e in root.iter()
                if e.tag.endswith("}assemblyIdentity")]
        self.assertEqual(arch, [MANIFEST_ARCH.get(self.machine)], f"machine {self.machine:#x}")
        # The process keeps the system's code page: its text goes through UTF-16 calls.
        self.assertFalse([e for e in root.iter() if e.tag.endswith("}activeCodePage")])

    def test_a_32_bit_program_is_large_address_aware(self):
        # Its address space is 4 GiB on 64-bit Windows rather than 2 GiB.
        if MANIFEST_ARCH.get(self.machine) == "x86":
            self.assertTrue(self.characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE)

    def test_icon(self):
        group = self.resource(RT_GROUP_ICON)
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual((reserved, kind), (0, 1))
        sizes = set()
        for k in range(count):
            width, _, _, _, _, bits, size, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * k)
            self.assertEqual(len(self.resource(RT_ICON, icon_id)), size)
            self.assertEqual(bits, 32)
            sizes.add(width or 256)
        self.assertLessEqual({16, 32, 48, 256}, sizes)


if __name__ == "__main__":
    ExeResources.exe, ExeResources.version, ExeResources.banner_program = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
