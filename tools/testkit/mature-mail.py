"""What Python's email package (a mature mail reader) shows of messages.

Reads a JSON list of base64 messages on standard input and writes, for each,
what a reader shows: the plain and HTML bodies it picks, every other leaf part
as an attachment (a message/rfc822 part counts as one leaf), the From field and
every To and Cc field as written. A message/* part is one leaf, as readers
offer it as one attachment.
"""

import base64
import email
import json
import sys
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
            }
        )
    return {
        "text": text,
        "html": content(html),
        "attachments": attachments,
        "from": message.get_all("from") or [],
        "to": message.get_all("to") or [],
        "cc": message.get_all("cc") or [],
    }


def main():
    raws = json.load(sys.stdin)
    json.dump([view(base64.b64decode(raw)) for raw in raws], sys.stdout)


if __name__ == "__main__":
    main()
