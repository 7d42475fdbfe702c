"""Reads vCards with Debian's python3-vobject for the tests: one JSON list on
standard output, one entry per card, from the text on standard input."""

import json
import sys

import vobject


def text(value):
    return value if isinstance(value, str) else str(value)


def card_fields(card):
    out = {}
    for name, lines in card.contents.items():
        values = []
        for line in lines:
            value = line.value
            if name == "n":
                value = [value.family, value.given, value.additional, value.prefix, value.suffix]
            elif name == "adr":
                value = [value.box, value.extended, value.street, value.city, value.region, value.code, value.country]
            elif name == "org":
                value = list(value)
            elif name == "photo":
                value = len(value)
            elif isinstance(value, list):
                value = [text(v) for v in value]
            else:
                value = text(value)
            values.append({"value": value, "params": {k.lower(): v for k, v in line.params.items()}})
        out[name] = values
    return out


print(json.dumps([card_fields(c) for c in vobject.readComponents(sys.stdin.read())]))
