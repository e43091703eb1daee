"""Lists a compound file as python3-olefile reads it: one line per storage ("D path") and per
stream ("F path size crc32"), paths joined with "/", sorted by path."""
import sys
import zlib

import olefile

with olefile.OleFileIO(sys.argv[1]) as ole:
    lines = []
    for parts in ole.listdir(streams=True, storages=True):
        path = "/".join(parts)
        if ole.get_type(parts) == olefile.STGTY_STORAGE:
            lines.append("D " + path)
        else:
            data = ole.openstream(parts).read()
            lines.append("F %s %d %08x" % (path, len(data), zlib.crc32(data)))
    sys.stdout.buffer.write(("\n".join(sorted(lines)) + "\n").encode("utf-8"))
