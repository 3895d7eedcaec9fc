#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
"""The code of other projects that the statically linked programs carry, and the documents that
go with it: its notices, the Debian package's copyright file and Built-Using field, and an SPDX
document per release artifact.

Which parts a program holds is asked of the compiler that links it: each runtime library it
would link (libc.a, libstdc++.a, libwinpthread.a, ...) is looked up with dpkg, which names the
Debian package that installed it, that package's source and version, and the copyright file the
package ships. So a cross compiler gives the parts of its own architecture, and the texts are
this machine's at build time.

    third_party.py parts --cxx COMPILER --system linux|windows --out PARTS.json
    third_party.py deb-copyright PARTS.json PROJECT_COPYRIGHT OUT
    third_party.py built-using PARTS.json
    third_party.py notices PARTS.json VERSION ARCH OUT
    third_party.py sbom ARTIFACT PARTS.json VERSION EPOCH OUT
"""
import argparse
import functools
import hashlib
import json
import os
import re
import subprocess
import sys
import textwrap
import time
import urllib.parse

GCC_RUNTIME_LICENCE = "GPL-3.0-or-later WITH GCC-exception-3.1"
GCC_RUNTIME_DEP5 = "GPL-3+ with GCC-exception-3.1 exception"

# What each program links statically, by the library files the compiler links it with.
LINUX_PARTS = [
    {"id": "glibc", "name": "GNU C Library", "licence": "LGPL-2.1-or-later",
     "libraries": ["libc.a"], "upstream": "glibc"},
    {"id": "gcc-runtime", "name": "GCC runtime libraries (libstdc++, libgcc)",
     "licence": GCC_RUNTIME_LICENCE, "libraries": ["libstdc++.a", "libgcc.a"],
     "upstream": "gcc-12"},
]
WINDOWS_PARTS = [
    {"id": "mingw-w64-runtime", "name": "mingw-w64 runtime", "licence": "ZPL-2.1",
     "libraries": ["libmingw32.a", "libmsvcrt.a"], "upstream": "mingw-w64"},
    {"id": "winpthreads", "name": "winpthreads (mingw-w64's POSIX threads)", "licence": "MIT",
     "libraries": ["libwinpthread.a"], "upstream": "mingw-w64"},
    {"id": "gcc-runtime", "name": "GCC runtime libraries (libstdc++, libgcc)",
     "licence": GCC_RUNTIME_LICENCE, "libraries": ["libstdc++.a", "libgcc.a"],
     "upstream": "gcc-12"},
]


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


@functools.cache
def owning_package(path):
    """The package (name:arch) that installed path, tried as given and with /usr merged."""
    candidates = [path, os.path.realpath(path)]
    for candidate in list(candidates):
        if candidate.startswith("/usr/"):
            candidates.append(candidate[len("/usr"):])
        else:
            candidates.append("/usr" + candidate)
    for candidate in candidates:
        found = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if found.returncode == 0:
            # "PACKAGE[:ARCH][, PACKAGE...]: PATH"
            return found.stdout.split(": ", 1)[0].split(", ")[0]
    sys.exit(f"third_party: no Debian package holds {path}")


@functools.cache
def package_fields(package):
    fields = run("dpkg-query", "-W", "-f",
                 "${Package}\t${Version}\t${source:Package}\t${source:Version}\t${Built-Using}",
                 package).split("\t")
    name, version, source, source_version, built_using = fields
    return {"package": name, "package_version": version, "source": source,
            "source_version": source_version, "built_using": built_using}


def built_using_entries(text):
    """[(source, version)] of a Built-Using field."""
    return re.findall(r"([a-z0-9][a-z0-9+.-]+) \(= ([^)]+)\)", text)


def find_parts(cxx, system):
    parts = []
    for template in LINUX_PARTS if system == "linux" else WINDOWS_PARTS:
        part = {key: template[key] for key in ("id", "name", "licence", "upstream")}
        packages = []
        for library in template["libraries"]:
            path = run(cxx, f"-print-file-name={library}").strip()
            if not os.path.isabs(path):
                sys.exit(f"third_party: {cxx} links no {library}")
            package = package_fields(owning_package(path))
            if package not in packages:
                packages.append(package)
        part["packages"] = packages
        # The Debian sources whose code is inside: the packages' own, and where they are
        # repackaged builds (cross libraries, the MinGW compilers) the source they were built
        # from, as their Built-Using names it.
        sources = []
        for package in packages:
            entry = (package["source"], package["source_version"])
            if entry not in sources:
                sources.append(entry)
            for entry in built_using_entries(package["built_using"]):
                if entry[0] == template["upstream"] and entry not in sources:
                    sources.append(entry)
        part["sources"] = [{"source": s, "version": v} for s, v in sources]
        upstream = [v for s, v in sources if s == template["upstream"]]
        part["upstream_version"] = upstream[0] if upstream else sources[0][1]
        part["copyright_file"] = f"/usr/share/doc/{packages[0]['package']}/copyright"
        parts.append(part)
    return parts


def read_parts(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def upstream_release(debian_version):
    """2.36 of 2.36-9+deb12u15: the upstream part of a Debian version."""
    version = debian_version.split(":", 1)[-1]
    return version.rsplit("-", 1)[0] if "-" in version else version


def sources_text(part):
    """"source package glibc 2.36-9", or "source packages A 1, B 2" for a repackaged build."""
    names = ", ".join(f"{s['source']} {s['version']}" for s in part["sources"])
    return ("source packages " if len(part["sources"]) > 1 else "source package ") + names


def apt_source_commands(part):
    return " and ".join(f"`apt-get source {s['source']}={s['version']}`" for s in part["sources"])


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def gcc_exception_text(copyright_text):
    """The GCC Runtime Library Exception, as GCC's Debian copyright file holds it."""
    start = copyright_text.find("GCC RUNTIME LIBRARY EXCEPTION")
    end_mark = "requirements of the license of GCC."
    end = copyright_text.find(end_mark, start)
    if start < 0 or end < 0:
        sys.exit("third_party: no GCC Runtime Library Exception in GCC's copyright file")
    return copyright_text[start:end + len(end_mark)]


def gcc_copyright_line(copyright_text):
    found = re.search(r"GCC is Copyright \(C\) (.*?Free Software Foundation, Inc\.)",
                      copyright_text, re.S)
    years = re.findall(r"\b(\d{4})\b", found.group(1)) if found else []
    if not years:
        return "Free Software Foundation, Inc."
    return f"{years[0]}-{years[-1]} Free Software Foundation, Inc."


def glibc_copyright_line(copyright_text):
    found = re.search(r"Copyright \(C\) (\d{4}-\d{4}) Free Software Foundation, Inc\.",
                      copyright_text)
    return f"{found.group(1) if found else ''} Free Software Foundation, Inc.".strip()


def glibc_notice(copyright_text):
    """The paragraph of glibc's copyright file that licenses the library itself."""
    found = re.search(r"(The GNU C Library is free software;.*?02110-1301 USA)",
                      copyright_text, re.S)
    if not found:
        sys.exit("third_party: no licence notice in the C library's copyright file")
    paragraphs = re.split(r"\n\s*\n", found.group(1))
    return "\n\n".join(re.sub(r"\s+", " ", p).strip() for p in paragraphs)


def wrap(text, width=78):
    """Each line of text that is longer than width broken at spaces; short lines kept."""
    lines = []
    for line in text.split("\n"):
        if len(line) <= width:
            lines.append(line)
            continue
        # A command in backticks stays on one line; a list item's lines line up after its dash.
        kept = re.sub(r"`[^`]*`", lambda m: m.group(0).replace(" ", "\0"), line)
        indent = " " * (len(line) - len(line.lstrip(" -"))) if line.lstrip().startswith("- ") \
            else ""
        lines += [part.replace("\0", " ") for part in textwrap.wrap(
            kept, width, subsequent_indent=indent, break_on_hyphens=False,
            break_long_words=False)]
    return "\n".join(lines)


def dep5_block(text):
    """text as the continuation lines of a DEP-5 field: a space before each, "." for a blank."""
    return "\n".join(" " + line if line.strip() else " ."
                     for line in wrap(text.strip(), 78).split("\n"))


def rebuild_text(system):
    if system == "linux":
        presets = ("the package's preset from the source's CMakePresets.json: `deb` for amd64, "
                   "`deb-ARCH` for another architecture")
        built = "the .deb"
    else:
        presets = "`windows` for x64, `windows-x86` for x86"
        built = "the ZIP"
    return (
        "To rebuild the programs and relink them with these libraries, or with changed ones: "
        "take hwsummary's source of this version, install Debian's toolchain packages (cmake, "
        "and the compiler whose libraries are named here), install the changed library "
        "built from its Debian source in their place if you wish, and run `cmake --preset P && "
        "cmake --build --preset P && cpack --preset P` with P " + presets + ". The build links "
        "the libraries statically again and makes " + built + "; the source's "
        "docs/packaging.md tells the rest.")


def deb_copyright(parts, project_copyright):
    """The project's DEP-5 copyright file with a Files stanza per statically included part."""
    project = read_text(project_copyright).rstrip("\n")
    header, _, rest = project.partition("\n\n")
    stanzas = []
    licences = []
    for part in parts:
        text = read_text(part["copyright_file"])
        inside = ("It is linked statically into usr/libexec/hwsummary/hwsummary and "
                  "usr/libexec/hwsummary/powershell.")
        if part["id"] == "glibc":
            comment = (
                f"The GNU C Library {upstream_release(part['upstream_version'])} is inside "
                f"these programs: the Debian {sources_text(part)} (binary "
                f"package {part['packages'][0]['package']} "
                f"{part['packages'][0]['package_version']}). {inside} Its source is that "
                f"Debian source, kept in Debian's source archive: "
                f"{apt_source_commands(part)}.\n\n" + rebuild_text("linux"))
            stanzas.append(
                f"Files: glibc/*\nCopyright: {glibc_copyright_line(text)}\nLicense: LGPL-2.1+\n"
                f"Comment:\n{dep5_block(comment)}")
            licences.append(
                "License: LGPL-2.1+\n" + dep5_block(
                    glibc_notice(text) + "\n\nOn Debian systems, the complete text of the GNU "
                    "Lesser General Public License version 2.1 can be found in "
                    "/usr/share/common-licenses/LGPL-2.1."))
        elif part["id"] == "gcc-runtime":
            packages = ", ".join(f"{p['package']} {p['package_version']}"
                                 for p in part["packages"])
            comment = (
                f"GCC's runtime libraries libstdc++ and libgcc of GCC "
                f"{upstream_release(part['upstream_version'])}: the Debian {sources_text(part)} "
                f"(binary packages {packages}). {inside} Their source is "
                f"kept in Debian's source archive: {apt_source_commands(part)}.")
            stanzas.append(
                f"Files: gcc/libgcc/* gcc/libstdc++-v3/*\nCopyright: {gcc_copyright_line(text)}"
                f"\nLicense: {GCC_RUNTIME_DEP5}\nComment:\n{dep5_block(comment)}")
            licences.append(
                f"License: {GCC_RUNTIME_DEP5}\n" + dep5_block(
                    "GCC is free software; you can redistribute it and/or modify it under the "
                    "terms of the GNU General Public License as published by the Free Software "
                    "Foundation; either version 3, or (at your option) any later version.\n\n"
                    "On Debian systems, the complete text of the GNU General Public License "
                    "version 3 can be found in /usr/share/common-licenses/GPL-3.\n\n"
                    + gcc_exception_text(text)))
    # The project's header, its Files stanzas, the parts' stanzas, then the License stanzas.
    blocks = rest.split("\n\n")
    files = [b for b in blocks if b.startswith("Files:")]
    others = [b for b in blocks if not b.startswith("Files:")]
    return "\n\n".join([header] + files + stanzas + others + licences) + "\n"


def dep5_paragraphs(text):
    return [p for p in re.split(r"\n\s*\n", text) if p.strip()]


def field(paragraph, name):
    found = re.search(rf"^{name}:[ \t]*(.*(?:\n[ \t].*)*)", paragraph, re.M)
    return found.group(1) if found else None


def mingw_notices(copyright_text, wanted):
    """The stanzas of mingw-w64's copyright file for the runtime's files (wanted(file pattern)),
    with the standalone License paragraphs they name."""
    paragraphs = dep5_paragraphs(copyright_text)
    chosen, names = [], set()
    for paragraph in paragraphs:
        files = field(paragraph, "Files")
        if files is None:
            continue
        if any(wanted(pattern) for pattern in files.split()):
            chosen.append(paragraph)
            licence = field(paragraph, "License")
            if licence is not None and "\n" not in licence.strip():
                names.add(licence.strip())
    for paragraph in paragraphs:
        if field(paragraph, "Files") is None:
            licence = field(paragraph, "License")
            if licence is not None and licence.split("\n")[0].strip() in names:
                chosen.append(paragraph)
    return "\n\n".join(chosen)


def notices(parts, version, arch):
    """THIRD-PARTY-NOTICES.txt of a Windows ZIP."""
    line = "=" * 78
    out = [f"hwsummary {version} for Windows ({arch}): third-party notices", "",
           "hwsummary.exe is linked statically. Besides hwsummary's own code (MIT License, "
           "see LICENSE) it holds code of these parts, taken from the Debian packages of the "
           "toolchain that built it:", ""]
    for part in parts:
        packages = ", ".join(p["package"] for p in part["packages"])
        plural = "s" if len(part["packages"]) > 1 else ""
        out.append(f" - {part['name']} {upstream_release(part['upstream_version'])}: "
                   f"{part['licence']}; Debian {sources_text(part)} "
                   f"(binary package{plural} {packages})")
    out += ["", "Each part's source is the Debian source package of that version, kept in "
            "Debian's source archive:"]
    commands = []
    for part in parts:
        for s in part["sources"]:
            command = f"    apt-get source {s['source']}={s['version']}"
            if command not in commands:
                commands.append(command)
    out += commands + ["", rebuild_text("windows"), ""]
    for part in parts:
        text = read_text(part["copyright_file"])
        out += [line, f"{part['name']}: {part['licence']}",
                f"(from the copyright file of the Debian package {part['packages'][0]['package']})",
                line, ""]
        if part["id"] == "mingw-w64-runtime":
            out.append(mingw_notices(text, lambda pattern: pattern == "*" or (
                pattern.startswith("mingw-w64-crt/"))))
        elif part["id"] == "winpthreads":
            out.append(mingw_notices(text, lambda pattern: pattern.startswith(
                "mingw-w64-libraries/winpthreads/") and "tests_pthread" not in pattern))
        elif part["id"] == "gcc-runtime":
            out += [f"Copyright (C) {gcc_copyright_line(text)}", "",
                    "GCC is free software; you can redistribute it and/or modify it under the "
                    "terms of the GNU General Public License as published by the Free Software "
                    "Foundation; either version 3, or (at your option) any later version. The "
                    "runtime libraries libstdc++ and libgcc are under the GPL version 3 or "
                    "later with version 3.1 of the GCC Runtime Library Exception, whose text "
                    "follows, then the GPL's.", "", gcc_exception_text(text), "",
                    read_text("/usr/share/common-licenses/GPL-3")]
        out.append("")
    return wrap("\n".join(out)).rstrip("\n") + "\n"


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def spdx_id(text):
    return "SPDXRef-" + re.sub(r"[^A-Za-z0-9.-]", "-", text)


def sbom(artifact, parts, version, epoch):
    """An SPDX 2.3 document: the artifact, the project inside it, and the parts linked in."""
    name = os.path.basename(artifact)
    checksum = sha256(artifact)
    created = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(epoch))
    artifact_id = spdx_id("Artifact-" + name)
    packages = [{
        "SPDXID": artifact_id, "name": name, "packageFileName": name, "versionInfo": version,
        "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
        "checksums": [{"algorithm": "SHA256", "checksumValue": checksum}],
        "licenseConcluded": " AND ".join(
            ["MIT"] + [f"({p['licence']})" if " " in p["licence"] else p["licence"]
                       for p in parts]),
        "licenseDeclared": "NOASSERTION", "copyrightText": "NOASSERTION",
        "primaryPackagePurpose": "ARCHIVE" if name.endswith(".zip") else "INSTALL",
    }, {
        "SPDXID": "SPDXRef-hwsummary", "name": "hwsummary", "versionInfo": version,
        "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
        "licenseConcluded": "MIT", "licenseDeclared": "MIT",
        "copyrightText": "Copyright (c) 2026 hwsummary developers",
        "primaryPackagePurpose": "APPLICATION",
    }]
    relationships = [
        {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
         "relatedSpdxElement": artifact_id},
        {"spdxElementId": artifact_id, "relationshipType": "CONTAINS",
         "relatedSpdxElement": "SPDXRef-hwsummary"},
    ]
    for part in parts:
        part_id = spdx_id(part["id"])
        packages.append({
            "SPDXID": part_id, "name": part["upstream"], "versionInfo": part["upstream_version"],
            "supplier": "Organization: Debian", "downloadLocation": "NOASSERTION",
            "filesAnalyzed": False, "licenseConcluded": part["licence"],
            "licenseDeclared": part["licence"], "copyrightText": "NOASSERTION",
            "summary": part["name"], "primaryPackagePurpose": "LIBRARY",
            "sourceInfo": "Debian " + sources_text(part) + "; binary packages "
                          + ", ".join(f"{p['package']} {p['package_version']}"
                                      for p in part["packages"]),
            "externalRefs": [{
                "referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                "referenceLocator": f"pkg:deb/debian/{s['source']}@"
                                    f"{urllib.parse.quote(s['version'], safe='')}?arch=source",
            } for s in part["sources"]],
        })
        relationships.append({"spdxElementId": artifact_id, "relationshipType": "CONTAINS",
                              "relatedSpdxElement": part_id})
        relationships.append({"spdxElementId": "SPDXRef-hwsummary",
                              "relationshipType": "STATIC_LINK", "relatedSpdxElement": part_id})
    return {
        "spdxVersion": "SPDX-2.3", "dataLicense": "CC0-1.0", "SPDXID": "SPDXRef-DOCUMENT",
        "name": name, "documentNamespace": f"urn:hwsummary:spdx:{name}:{checksum}",
        "creationInfo": {"created": created,
                         "creators": ["Tool: hwsummary packaging/third_party.py"]},
        "documentDescribes": [artifact_id],
        "packages": packages, "relationships": relationships,
    }


def write(path, text):
    """Writes text (LF line ends) only when it differs, so builds that change nothing stay
    up to date."""
    try:
        if read_text(path) == text:
            return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    p = commands.add_parser("parts")
    p.add_argument("--cxx", required=True)
    p.add_argument("--system", choices=["linux", "windows"], required=True)
    p.add_argument("--out", required=True)
    p = commands.add_parser("deb-copyright")
    p.add_argument("parts")
    p.add_argument("project_copyright")
    p.add_argument("out")
    p = commands.add_parser("built-using")
    p.add_argument("parts")
    p = commands.add_parser("notices")
    p.add_argument("parts")
    p.add_argument("version")
    p.add_argument("arch")
    p.add_argument("out")
    p = commands.add_parser("sbom")
    p.add_argument("artifact")
    p.add_argument("parts")
    p.add_argument("version")
    p.add_argument("epoch", type=int)
    p.add_argument("out")
    args = parser.parse_args()
    if args.command == "parts":
        write(args.out, json.dumps(find_parts(args.cxx, args.system), indent=1) + "\n")
    elif args.command == "deb-copyright":
        write(args.out, deb_copyright(read_parts(args.parts), args.project_copyright))
    elif args.command == "built-using":
        entries = []
        for part in read_parts(args.parts):
            for s in part["sources"]:
                entry = f"{s['source']} (= {s['version']})"
                if entry not in entries:
                    entries.append(entry)
        print(", ".join(entries))
    elif args.command == "notices":
        text = notices(read_parts(args.parts), args.version, args.arch)
        # Notepad's form, as for 使用说明.txt: a byte order mark and CR LF line ends.
        data = "\ufeff" + text.replace("\n", "\r\n")
        try:
            with open(args.out, encoding="utf-8", newline="") as f:
                if f.read() == data:
                    return
        except FileNotFoundError:
            pass
        with open(args.out, "w", encoding="utf-8", newline="") as f:
            f.write(data)
    elif args.command == "sbom":
        document = sbom(args.artifact, read_parts(args.parts), args.version, args.epoch)
        write(args.out, json.dumps(document, indent=2, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
