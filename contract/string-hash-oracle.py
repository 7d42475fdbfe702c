# The 53-bit text hash computed apart from the TypeScript one, with Python's
# unbounded integers masked to 32 bits: reads JSON texts on stdin, writes their
# hashes as a JSON list.
import json
import sys

MASK = 0xFFFFFFFF
DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz"


def hash53(text):
    h1, h2 = 0xDEADBEEF, 0x41C6CE57
    units = text.encode("utf-16-le", "surrogatepass")
    for i in range(0, len(units), 2):
        c = units[i] | (units[i + 1] << 8)
        h1 = ((h1 ^ c) * 2654435761) & MASK
        h2 = ((h2 ^ c) * 1597334677) & MASK
    h1 = (((h1 ^ (h1 >> 16)) * 2246822507) & MASK) ^ (((h2 ^ (h2 >> 13)) * 3266489909) & MASK)
    h2 = (((h2 ^ (h2 >> 16)) * 2246822507) & MASK) ^ (((h1 ^ (h1 >> 13)) * 3266489909) & MASK)
    value = 4294967296 * (h2 & 2097151) + h1
    out = ""
    while True:
        out = DIGITS[value % 36] + out
        value //= 36
        if value == 0:
            return out


print(json.dumps([hash53(t) for t in json.load(sys.stdin)]))
