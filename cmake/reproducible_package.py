#!/usr/bin/env python3
"""Puts what cpack leaves to chance in a package into a fixed form, so that its bytes depend on
its files alone.

A ZIP is rewritten: entries sorted by name, every time stamp the given one (seconds since 1970,
as SOURCE_DATE_EPOCH), no owner or extra fields, each entry deflated at level 9.
A .deb keeps its members (cpack makes them from SOURCE_DATE_EPOCH, owned by root, sorted); the
ar headers get mode 100644, where cpack writes the mode its files had under the builder's umask.

    python3 reproducible_package.py PACKAGE EPOCH
"""
import os
import sys
import time
import zipfile


def rewrite_zip(path, epoch):
    # ZIP times are local date and time fields from 1980 on; UTC keeps them free of the
    # builder's time zone.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(path) as old:
        entries = [(info, old.read(info)) for info in old.infolist()]
    entries.sort(key=lambda entry: entry[0].filename.encode("utf-8"))
    temporary = path + ".tmp"
    with zipfile.ZipFile(temporary, "w") as new:
        for info, data in entries:
            fresh = zipfile.ZipInfo(info.filename, stamp)
            fresh.create_system = 3  # Unix: the mode below is a Unix mode
            if info.is_dir():
                fresh.external_attr = (0o40755 << 16) | 0x10
            else:
                executable = (info.external_attr >> 16) & 0o111
                fresh.external_attr = (0o100755 if executable else 0o100644) << 16
            fresh.compress_type = zipfile.ZIP_DEFLATED
            new.writestr(fresh, data, compresslevel=9)
    os.replace(temporary, path)


def fix_deb_modes(path):
    # ar: "!<arch>\n", then per member a 60-byte header (name 16, time 12, owner 6, group 6,
    # mode 8, size 10, "`\n") and its data, padded to an even length.
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        assert data[:8] == b"!<arch>\n", f"{path} is not an ar archive"
        at = 8
        while at < len(data):
            assert data[at + 58:at + 60] == b"`\n", f"{path}: bad ar header at {at}"
            data[at + 40:at + 48] = b"100644  "
            size = int(data[at + 48:at + 58].decode("ascii"))
            at += 60 + size + size % 2
        f.seek(0)
        f.write(data)


if __name__ == "__main__":
    package, source_date_epoch = sys.argv[1], int(sys.argv[2])
    if package.endswith(".zip"):
        rewrite_zip(package, source_date_epoch)
    elif package.endswith(".deb"):
        fix_deb_modes(package)
    else:
        sys.exit(f"not a package this knows: {package}")
