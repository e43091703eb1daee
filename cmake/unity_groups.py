#!/usr/bin/env python3
"""Sorts source files into unity batches so that no two files of a batch define the same name.

Test files define their helpers, constants and fixtures for themselves (often alike: kRed,
kSphere, AddRing); batched blindly, two of them clash. Each file's file-scope names are read
from its unindented lines, and a file joins the first batch that defines none of them.
Reads "<target>\t<file>" lines (every target's files, in order) and prints
"<target>\t<file>\t<batch number>" per file, the batches numbered per target.
Usage: unity_groups.py <batch size> <list file>
"""
import os
import re
import sys

SKIPPED = re.compile(r"^(#(?!define)|//|/\*|\*|}|namespace\b|using namespace\b|return\b|"
                     r"(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_SUITE|TYPED_TEST_P|"
                     r"INSTANTIATE_TEST_SUITE_P|REGISTER_TYPED_TEST_SUITE_P)\()")
TYPE = re.compile(r"^(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)")
ALIAS = re.compile(r"^using\s+(\w+)\s*=")
MACRO = re.compile(r"^#define\s+(\w+)")
MATCHER = re.compile(r"^(?:MATCHER|ACTION)(?:_P\d*)?\(\s*(\w+)")
# A variable or function: the last name before "=", "{", "(", "[" or ";".
DECLARED = re.compile(r"^[\w:<>,\s\*&\[\]]*?(\w+)\s*(?:=|\{|\(|\[|;)")
ENUMERATOR = re.compile(r"^\s*(k\w+)\s*[=,]")


def names(path):
    found = set()
    in_enum = False
    with open(path, encoding="utf-8", errors="replace") as source:
        for line in source:
            if in_enum:
                match = ENUMERATOR.match(line)
                if match:
                    found.add(match.group(1))
                if "}" in line:
                    in_enum = False
                continue
            if not line or line[0] in " \t\n" or SKIPPED.match(line):
                continue
            for pattern in (TYPE, ALIAS, MACRO, MATCHER):
                match = pattern.match(line)
                if match:
                    found.add(match.group(1))
                    break
            else:
                match = DECLARED.match(line)
                # A qualified name (a member, or a function of a named namespace) is defined once
                # in the whole program: it cannot clash.
                qualified = match and line[:match.start(1)].endswith("::")
                if match and not qualified and match.group(1) not in ("operator", "const", "override"):
                    found.add(match.group(1))
            if line.startswith("enum") and "}" not in line:
                in_enum = True
            found.update(re.findall(r"\b(k[A-Z]\w*)\s*=", line) if line.startswith("enum") else [])
    return found


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^#include "(tests/[^"]+\.h)"', re.M)
# A support header beside the test file, named without its folder.
LOCAL_INCLUDE = re.compile(r'^#include "([^"/]+\.h)"', re.M)


def seen_names(path, visited=None):
    """The names a file sees from the test support headers it includes, directly or through
    another of them (a file-local name of another file of the batch, under a using-directive,
    would make them ambiguous)."""
    visited = set() if visited is None else visited
    found = set()
    with open(path, encoding="utf-8", errors="replace") as source:
        text = source.read()
    headers = [os.path.join(ROOT, header) for header in INCLUDE.findall(text)]
    headers += [os.path.join(os.path.dirname(path), header) for header in LOCAL_INCLUDE.findall(text)]
    for full in headers:
        if os.path.exists(full) and full not in visited:
            visited.add(full)
            found |= names(full) | seen_names(full, visited)
    return found


def main():
    size = int(sys.argv[1])
    batches = {}  # per target: [names defined, names seen, count]
    with open(sys.argv[2], encoding="utf-8") as listing:
        entries = [line.rstrip("\n").split("\t") for line in listing if "\t" in line]
    for target, path in entries:
        defined = names(path)
        seen = seen_names(path) | defined
        target_batches = batches.setdefault(target, [])
        for number, batch in enumerate(target_batches):
            if batch[2] < size and not (batch[0] & seen) and not (batch[1] & defined):
                batch[0] |= defined
                batch[1] |= seen
                batch[2] += 1
                break
        else:
            number = len(target_batches)
            target_batches.append([set(defined), set(seen), 1])
        print(f"{target}\t{path}\t{number}")


if __name__ == "__main__":
    main()
