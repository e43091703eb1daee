"""The check tools and the program name no shared library they must not load at start.

Every shared library an executable names is mapped, relocated and initialised at each start,
used or not: a tool that draws nothing has no business with Qt (binding Qt Gui's symbols was
most of such a tool's start), nor any tool with libcurl (fetching an address opens libcurl when
it happens); the program, which shows windows, loads Qt.

A sanitized build is the one exception, and a narrow one: the address sanitizer registers every
global of each object it links, the undefined-behaviour sanitizer's type descriptors among them,
and those name the type information of the Qt classes our drawing code handles. Such a tool may
then name Qt's core and Gui libraries for type information only (`_ZTI...` objects), never for a
function, nor name any other Qt library.
A build that links the check tools statically (--static-tools) must name no shared library at all
in them: one an outside library still brought in as shared would bring the loader back.
Usage: linked_libraries.py [--instrumented] [--static-tools] NAME=PATH...
"""
import subprocess
import sys

# Library name prefixes each executable must not name.
FORBIDDEN = {
    "crsconv": ("libQt6", "libcurl"),
    "geomop": ("libQt6", "libcurl"),
    "layerdump": ("libQt6", "libcurl"),
    "rasterdump": ("libQt6", "libcurl"),
    "corvaxa": ("libcurl",),
}
# What a sanitized tool may name for the sanitizers' type descriptors alone.
TYPE_INFO_LIBRARIES = ("libQt6Core", "libQt6Gui")


def needed(path):
    # A statically linked file has no dynamic section (readelf says so, and succeeds).
    out = subprocess.run(["readelf", "--dynamic", "--wide", path], check=True,
                         capture_output=True, text=True).stdout
    return [line.split("[", 1)[1].split("]", 1)[0]
            for line in out.splitlines() if "(NEEDED)" in line]


def qt_imports(path):
    """The undefined dynamic symbols bound to a Qt version, as (type, name)."""
    out = subprocess.run(["readelf", "--dyn-syms", "--wide", path], check=True,
                         capture_output=True, text=True).stdout
    imports = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[6] == "UND" and "@Qt_" in fields[7]:
            imports.append((fields[3], fields[7].split("@", 1)[0]))
    return imports


def main():
    args = sys.argv[1:]
    instrumented = "--instrumented" in args
    static_tools = "--static-tools" in args
    failures = []
    seen = set()
    for arg in (a for a in args if not a.startswith("--")):
        name, path = arg.split("=", 1)
        seen.add(name)
        libraries = needed(path)
        if static_tools and name != "corvaxa":
            failures += [f"{name} names {library} though linked statically" for library in libraries]
            continue
        type_info_only = instrumented and all(
            kind == "OBJECT" and symbol.startswith("_ZTI") for kind, symbol in qt_imports(path))
        for library in libraries:
            if not library.startswith(FORBIDDEN[name]):
                continue
            if type_info_only and library.startswith(TYPE_INFO_LIBRARIES):
                continue
            failures.append(f"{name} names {library}")
    failures += [f"{name} was not checked" for name in FORBIDDEN if name not in seen]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
