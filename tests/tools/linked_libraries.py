"""The check tools and the program name no shared library they must not load at start.

Every shared library an executable names is mapped, relocated and initialised at each start,
used or not: a tool that converts coordinates has no business with Qt or libcurl (fetching an
address opens libcurl when it happens), and a tool that shows no window and prints nothing none
with Qt's widgets, printing or D-Bus. Usage: linked_libraries.py NAME=PATH...
"""
import subprocess
import sys

QT_OF_WINDOWS = ("libQt6Widgets", "libQt6PrintSupport", "libQt6DBus")

# Library name prefixes each executable must not name.
FORBIDDEN = {
    "crsconv": ("libQt6", "libcurl"),
    "geomop": ("libcurl",) + QT_OF_WINDOWS,
    "layerdump": ("libcurl",) + QT_OF_WINDOWS,
    "rasterdump": ("libcurl",) + QT_OF_WINDOWS,
    "corvaxa": ("libcurl",),
}


def needed(path):
    out = subprocess.run(["readelf", "--dynamic", "--wide", path], check=True,
                         capture_output=True, text=True).stdout
    return [line.split("[", 1)[1].split("]", 1)[0]
            for line in out.splitlines() if "(NEEDED)" in line]


def main():
    failures = []
    seen = set()
    for arg in sys.argv[1:]:
        name, path = arg.split("=", 1)
        seen.add(name)
        for library in needed(path):
            if library.startswith(FORBIDDEN[name]):
                failures.append(f"{name} names {library}")
    failures += [f"{name} was not checked" for name in FORBIDDEN if name not in seen]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
