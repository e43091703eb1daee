# Prints one line per JSON file named on the command line: the document as Python's json module
# reads it, in the canonical form that tests/geometry/json_python_oracle_test.cpp writes of our
# tree (n, t, f; i + a 32-bit integer; d + any other number as "%.17g"; s + the UTF-8 hex of a
# string; arrays in order; object members sorted by the UTF-8 bytes of their names).
import json
import sys


def canon(v):
    if v is None:
        return "n"
    if v is True:
        return "t"
    if v is False:
        return "f"
    if isinstance(v, int):
        if -2**31 <= v < 2**31:
            return "i%d" % v
        return "d" + ("%.17g" % float(v))
    if isinstance(v, float):
        return "d" + ("%.17g" % v)
    if isinstance(v, str):
        return "s" + v.encode("utf-8").hex()
    if isinstance(v, list):
        return "[" + ",".join(canon(e) for e in v) + "]"
    items = sorted(v.items(), key=lambda kv: kv[0].encode("utf-8"))
    return "{" + ",".join(k.encode("utf-8").hex() + ":" + canon(x) for k, x in items) + "}"


for path in sys.argv[1:]:
    with open(path, encoding="utf-8") as f:
        print(canon(json.load(f)))
