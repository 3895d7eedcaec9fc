# SPDX-FileCopyrightText: 2026 hwsummary developers
# SPDX-License-Identifier: MIT
"""Prints the test classes of an end-to-end module, one a line, for the build to register each
as a ctest test of its own: the classes that are TestCases and have tests, their own or those of
a class they build on (in the module or in the harness). Read from the source, not imported,
since it runs when the build is configured, without the environment the suites need.

Usage: test_classes.py MODULE.py"""

import ast
import sys
from pathlib import Path

# The harness's modules, whose classes a suite's classes may build on.
HERE = Path(__file__).resolve().parent
HARNESS = (HERE / "harness.py", HERE.parent / "windows" / "wine_harness.py")


def classes_of(path: Path) -> dict:
    """name -> (the names of its bases, whether it defines a test)"""
    found = {}
    for node in ast.parse(path.read_text(encoding="utf-8")).body:
        if isinstance(node, ast.ClassDef):
            bases = [base.attr if isinstance(base, ast.Attribute) else getattr(base, "id", "")
                     for base in node.bases]
            tests = any(isinstance(item, ast.FunctionDef) and item.name.startswith("test")
                        for item in node.body)
            found[node.name] = (bases, tests)
    return found


def main() -> int:
    module = Path(sys.argv[1])
    own = classes_of(module)
    known = {}
    for path in HARNESS:
        known.update(classes_of(path))
    known.update(own)

    def is_case(name: str) -> bool:
        return name == "TestCase" or any(is_case(base) for base in known.get(name, ((),))[0])

    def has_tests(name: str) -> bool:
        bases, tests = known.get(name, ((), False))
        return tests or any(has_tests(base) for base in bases)

    for name in own:
        if is_case(name) and has_tests(name):
            print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
