#!/usr/bin/python3
"""The local hashing embedder written again from its recipe, to cross-check the agent's.

Reads a JSON list of texts on standard input, prints their 256-bucket vectors.
"""

import json
import math
import re
import sys
import unicodedata

FOLDED = {"œ": "oe", "æ": "ae", "ß": "ss", "ø": "o", "ł": "l", "đ": "d"}


def tokens(text):
    text = unicodedata.normalize("NFKD", text)
    text = re.sub("[\u0300-\u036f]", "", text).lower()
    text = "".join(FOLDED.get(c, c) for c in text)
    return re.findall(r"[^\W_]+", text)


def units(text):
    data = text.encode("utf-16-le")
    return tuple(data[i] | (data[i + 1] << 8) for i in range(0, len(data), 2))


def fnv1a(code_units):
    h = 2166136261
    for unit in code_units:
        h ^= unit
        h = (h * 16777619) & 0xFFFFFFFF
    return h


def vector(text):
    counts = {}
    # Features are sequences of UTF-16 code units: the slices are three units long.
    for t in tokens(text):
        token = units(t)
        counts[token] = counts.get(token, 0) + 1
        marked = units("#") + token + units("#")
        for i in range(len(marked) - 2):
            s = marked[i : i + 3]
            counts[s] = counts.get(s, 0) + 1
    if not counts:
        counts[units("\0vide")] = 1
    out = [0.0] * 256
    for feature, count in counts.items():
        h = fnv1a(feature)
        w = 1 + math.log(count)
        out[h % 256] += -w if h & 0x80000000 else w
    return out


json.dump([vector(t) for t in json.load(sys.stdin)], sys.stdout)
