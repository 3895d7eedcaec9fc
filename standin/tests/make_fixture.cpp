// SPDX-FileCopyrightText: 2026 hwsummary developers
// SPDX-License-Identifier: MIT
// Writes a fixture machine for the stand-in under a folder: make_fixture KIND FOLDER, where
// KIND is server, laptop or vm. Used by the end-to-end tests.
#include <cstdio>
#include <string>

#include "fixture_tree.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_fixture server|laptop|vm FOLDER\n", stderr);
        return 2;
    }
    std::string root = argv[2];
    if (root.empty() || root.back() != '/') {
        root += '/';
    }
    if (!hwsummary::standin::fixture::writeMachine(argv[1], root)) {
        std::fprintf(stderr, "make_fixture: unknown machine kind %s\n", argv[1]);
        return 2;
    }
    return 0;
}
