#!/usr/bin/env python3
"""PROJ's texts of EPSG systems from one process, instead of a projinfo start per text.
Usage: proj_texts.py FOLDER CODE...; writes for each code FOLDER/CODE.wkt2 (its WKT2:2019, as
`projinfo EPSG:CODE` shows it, with the area of use), FOLDER/CODE.proj (`projinfo -o PROJ -q`)
and FOLDER/CODE.esri (`projinfo -o WKT1_ESRI -q`). A text PROJ cannot give is left out (no
file). Exits 77 when PROJ's library is missing."""
import ctypes
import ctypes.util
import os
import sys

PJ_WKT2_2019, PJ_WKT1_ESRI = 2, 5
PJ_PROJ_4 = 1


def main(folder, codes):
    library = ctypes.util.find_library("proj")
    if not library:
        print("PROJ's library not installed")
        return 77
    proj = ctypes.CDLL(library)
    proj.proj_context_create.restype = ctypes.c_void_p
    proj.proj_create.restype = ctypes.c_void_p
    proj.proj_create.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    for name in ("proj_as_wkt", "proj_as_proj_string"):
        getattr(proj, name).restype = ctypes.c_char_p
        getattr(proj, name).argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int,
                                        ctypes.c_void_p]
    proj.proj_crs_create_bound_crs_to_WGS84.restype = ctypes.c_void_p
    proj.proj_crs_create_bound_crs_to_WGS84.argtypes = [ctypes.c_void_p, ctypes.c_void_p,
                                                        ctypes.c_void_p]
    proj.proj_destroy.argtypes = [ctypes.c_void_p]
    context = proj.proj_context_create()
    for code in codes:
        system = proj.proj_create(context, f"EPSG:{code}".encode())
        if not system:
            continue
        # projinfo writes a PROJ string with the system's shift to WGS 84 when there is one
        # shift to take (+towgs84).
        bound = proj.proj_crs_create_bound_crs_to_WGS84(context, system, None)
        texts = {"wkt2": proj.proj_as_wkt(context, system, PJ_WKT2_2019, None),
                 "proj": proj.proj_as_proj_string(context, bound or system, PJ_PROJ_4, None),
                 # projinfo ends this text with an empty line.
                 "esri": proj.proj_as_wkt(context, system, PJ_WKT1_ESRI, None) + b"\n"}
        if bound:
            proj.proj_destroy(bound)
        for extension, text in texts.items():
            if text is not None:
                with open(os.path.join(folder, f"{code}.{extension}"), "w", encoding="utf-8") as f:
                    f.write(text.decode() + "\n")
        proj.proj_destroy(system)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
