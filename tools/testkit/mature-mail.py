"""What Python's email package (a mature mail reader) shows of messages.

Reads a JSON list of base64 messages on standard input and writes, for each,
what a reader shows: the plain and HTML bodies it picks, every other leaf part
as an attachment (a message/rfc822 part counts as one leaf) with its decoded
size, the From field and every To and Cc field as written, the authors it
reads in the first From field, the subject and the date. A message/* part is
one leaf, as readers offer it as one attachment.
"""

import base64
import email
import json
import sys
from datetime import timezone
from email import policy


def leaves(part, out):
    if part.is_multipart() and part.get_content_maintype() != "message":
        for child in part.get_payload():
            leaves(child, out)
    else:
        out.append(part)


def content(part):
    if part is None:
        return None
    try:
        return part.get_content()
    except Exception:  # an undecodable part reads as nothing
        return None


def header(message, name):
    try:
        return message[name]
    except Exception:  # a header the reader cannot parse shows nothing
        return None


def written(message, name):
    # A field with 8-bit bytes comes as a Header object, whose text is the string.
    return [str(value) for value in message.get_all(name) or []]


def shown(text):
    """Text as the reader shows it: raw 8-bit bytes read as UTF-8, those that do not decode replaced."""
    return text.encode("utf-8", "surrogateescape").decode("utf-8", "replace")


def authors(message):
    value = header(message, "from")
    addresses = getattr(value, "addresses", None) or ()
    return [{"name": shown(a.display_name), "address": shown(a.addr_spec)} for a in addresses]


def date(message):
    """The date as an ISO instant; a date without a known zone (-0000) is UTC."""
    moment = getattr(header(message, "date"), "datetime", None)
    if moment is None:
        return None
    if moment.tzinfo is None:
        moment = moment.replace(tzinfo=timezone.utc)
    return moment.astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.000Z")


def subject(message):
    value = header(message, "subject")
    return None if value is None else str(value)


def view(raw):
    message = email.message_from_bytes(raw, policy=policy.compat32.clone(linesep="\n"))
    modern = email.message_from_bytes(raw, policy=policy.default)
    plain = modern.get_body(preferencelist=("plain",))
    html = modern.get_body(preferencelist=("html",))
    found = []
    leaves(modern, found)
    text = content(plain)
    if plain is None and modern.get_content_maintype() == "multipart" and not modern.is_multipart():
        # A multipart the reader could not split keeps what it holds as text.
        text = modern.get_payload()
        found = []
    attachments = []
    for part in found:
        if part is plain or part is html:
            continue
        payload = part.get_payload(decode=True) if not part.is_multipart() else b"x"
        attachments.append(
            {
                "type": part.get_content_type(),
                "filename": part.get_filename(),
                "empty": not payload and not part.is_multipart(),
                # A message/* leaf is a tree here, its bytes elsewhere: no size to compare.
                "size": None if part.is_multipart() else len(payload or b""),
            }
        )
    return {
        "text": text,
        "html": content(html),
        "attachments": attachments,
        "from": written(message, "from"),
        "to": written(message, "to"),
        "cc": written(message, "cc"),
        "authors": authors(modern),
        "subject": subject(modern),
        "date": date(modern),
    }


def main():
    raws = json.load(sys.stdin)
    json.dump([view(base64.b64decode(raw)) for raw in raws], sys.stdout)


if __name__ == "__main__":
    main()
