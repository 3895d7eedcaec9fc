#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
"""Gives every file of the tree its SPDX licence and copyright header, in the comment style of
its kind: after a #! line or an XML declaration where the file has one, else at its top.

Files that already carry a licence tag are left as they are, and so are the files .reuse/dep5
names (those whose format has no room for a comment) and the licence texts. A file of a kind
this does not know is reported: give it a style here or a line in .reuse/dep5. Running it again
changes nothing.

    python3 scripts/spdx_headers.py           (adds the headers)
    python3 scripts/spdx_headers.py --check   (changes nothing; fails if a file lacks one)
"""
import fnmatch
import os
import re
import subprocess
import sys

COPYRIGHT = "2026 hwsummary developers"
LICENCE = "MIT"
# The tag names, split so that this file does not itself read as declaring them.
TAGS = ("SPDX-" + "FileCopyrightText", "SPDX-" + "License-Identifier")

# (line start, line end) of a comment, by file name pattern; the first match wins.
STYLES = [
    (("*.cpp", "*.h", "*.c", "*.rc.in"), ("// ", "")),
    (("*.py", "*.sh", "*.sh.in", "*.cmake", "CMakeLists.txt", "*.dict", ".gitignore",
      ".clang-format", ".clang-tidy", "*.yml", "*.yaml", "*.cfg", "*.toml"), ("# ", "")),
    (("*.md", "*.manifest.in", "*.xml", "*.html"), ("<!-- ", " -->")),
    (("*.1", "*.[1-8].in"), ('.\\" ', "")),
]


def tracked_files():
    out = subprocess.run(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                         check=True, capture_output=True).stdout
    return sorted({name for name in out.decode("utf-8").split("\0") if name and
                   os.path.isfile(name)})


def dep5_patterns():
    patterns = []
    try:
        with open(".reuse/dep5", encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        return patterns
    for paragraph in re.split(r"\n\s*\n", text):
        found = re.search(r"^Files:(.*(?:\n[ \t].*)*)", paragraph, re.M)
        if found:
            patterns += found.group(1).split()
    return patterns


def in_dep5(name, patterns):
    # DEP-5's * matches any characters, "/" too; so does fnmatch's.
    return any(fnmatch.fnmatchcase(name, pattern) for pattern in patterns)


def style_of(name, first_line):
    base = os.path.basename(name)
    for patterns, style in STYLES:
        if any(fnmatch.fnmatchcase(base, pattern) for pattern in patterns):
            return style
    if first_line.startswith("#!"):
        return ("# ", "")
    return None


def has_header(text):
    head = "\n".join(text.split("\n")[:30])
    return TAGS[1] + ":" in head


def with_header(text, style):
    start, end = style
    header = "".join(f"{start}{tag}: {value}{end}\n"
                     for tag, value in zip(TAGS, (COPYRIGHT, LICENCE)))
    lines = text.split("\n", 1)
    if lines[0].startswith("#!") or lines[0].startswith("<?xml"):
        return lines[0] + "\n" + header + (lines[1] if len(lines) > 1 else "")
    return header + text


def main():
    check = "--check" in sys.argv[1:]
    os.chdir(subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True,
                            capture_output=True, text=True).stdout.strip())
    patterns = dep5_patterns()
    missing, unknown = [], []
    for name in tracked_files():
        if (name == "LICENSE" or name.startswith(("LICENSES/", ".reuse/"))
                or in_dep5(name, patterns)):
            continue
        with open(name, "rb") as f:
            data = f.read()
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError:
            unknown.append(name)
            continue
        if has_header(text):
            continue
        style = style_of(name, text.split("\n", 1)[0])
        if style is None:
            unknown.append(name)
            continue
        missing.append(name)
        if not check:
            with open(name, "w", encoding="utf-8", newline="") as f:
                f.write(with_header(text, style))
    for name in unknown:
        print(f"spdx_headers: {name}: no comment style known; give it one in "
              "scripts/spdx_headers.py or list it in .reuse/dep5", file=sys.stderr)
    if check and missing:
        for name in missing:
            print(f"spdx_headers: {name} has no SPDX header", file=sys.stderr)
    elif missing:
        print(f"spdx_headers: headers added to {len(missing)} files")
    sys.exit(1 if unknown or (check and missing) else 0)


if __name__ == "__main__":
    main()
