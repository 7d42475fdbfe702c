"""Independent answers for the iCalendar tests, from Debian's Python libraries.

Reads one JSON request on standard input and writes one JSON answer:
  {"kind": "rrule", "cases": [{"ics", "from", "to"}]}  -> per case, the UTC start
      instants that dateutil.rrule and recurring_ical_events find in [from, to)
  {"kind": "windows-zones"}  -> CLDR's world-wide Windows zone rows
  {"kind": "parse", "text"}  -> the components and properties python-icalendar reads
  {"kind": "mime", "raw"}  -> headers and decoded parts as Python's email package reads them
  {"kind": "events", "text", "multiple"}  -> each VEVENT python-icalendar reads: its UID (or
      null), summary and start instant in UTC (a date as midnight UTC)
  {"kind": "occurrences", "text", "from", "to"}  -> each occurrence recurring_ical_events finds
      in [from, to), overrides and copies of one event merged: UID, summary, start and end in
      UTC; a wall time in a named zone is placed by zoneinfo, which reads a time the clocks
      pass twice or skip as RFC 5545 does (the installed icalendar's pytz takes the later
      instant of a repeated hour, where its later versions, on zoneinfo, take the first)
"""

import json
import re
import sys
from datetime import date, datetime, timedelta, timezone
from zoneinfo import ZoneInfo

import icalendar
import recurring_ical_events
from dateutil import rrule as du

CLDR = "/usr/share/unicode/cldr/common/supplemental/windowsZones.xml"


def utc(value):
    """The UTC instant of a date or date-time (a date counts as midnight UTC)."""
    if not isinstance(value, datetime):
        return datetime(value.year, value.month, value.day, tzinfo=timezone.utc)
    if value.tzinfo is None:
        value = value.astimezone()  # floating: the machine's zone, as the code under test
    return value.astimezone(timezone.utc)


def stamp(value):
    return utc(value).strftime("%Y-%m-%dT%H:%M:%SZ")


def parse_instant(text):
    return datetime.fromisoformat(text.replace("Z", "+00:00"))


def with_zone(value, prop):
    # python-icalendar attaches pytz zones, which dateutil would freeze at one offset.
    if isinstance(value, datetime) and "TZID" in prop.params:
        return value.replace(tzinfo=ZoneInfo(prop.params["TZID"]))
    return value


def exdates(event):
    lines = event.get("EXDATE", [])
    if not isinstance(lines, list):
        lines = [lines]
    return {stamp(d.dt) for line in lines for d in line.dts}


def by_dateutil(event, rrule_text, lo, hi):
    start_prop = event["DTSTART"]
    start = with_zone(start_prop.dt, start_prop)
    end = event.get("DTEND")
    duration = (with_zone(end.dt, end) - start) if end is not None else timedelta(0)
    date_only = not isinstance(start, datetime)
    if date_only:
        start = datetime(start.year, start.month, start.day)
    text = rrule_text
    until = re.search(r"UNTIL=(\d{8})(?=;|$)", text)
    if until and isinstance(start, datetime) and start.tzinfo is not None:
        # dateutil wants UTC here: a date UNTIL means the day's last second in the start's zone.
        day = datetime.strptime(until.group(1), "%Y%m%d").replace(
            hour=23, minute=59, second=59, tzinfo=start.tzinfo
        )
        text = text.replace(until.group(0), "UNTIL=" + stamp(day).replace("-", "").replace(":", ""))
    rule = du.rrulestr(text, dtstart=start)
    excluded = exdates(event)
    found = []
    for occ in rule:
        begin = utc(occ.date() if date_only else occ)
        if begin >= hi:
            break
        key = stamp(begin)
        if key not in excluded and begin + duration > lo:
            found.append(key)
    return found


def by_recurring(text, lo, hi):
    calendar = icalendar.Calendar.from_ical(text)
    found = []
    for event in recurring_ical_events.of(calendar).between(lo, hi):
        begin = utc(event["DTSTART"].dt)
        end = utc(event["DTEND"].dt) if "DTEND" in event else begin
        # Same overlap rule as the code under test: ends after the window start.
        if end > lo or (end == begin and begin > lo):
            if begin < hi:
                found.append(stamp(event["DTSTART"].dt))
    return sorted(set(found))


def rrule_cases(cases):
    answers = []
    for case in cases:
        lo, hi = parse_instant(case["from"]), parse_instant(case["to"])
        calendar = icalendar.Calendar.from_ical(case["ics"])
        event = next(c for c in calendar.walk("VEVENT"))
        answers.append(
            {"dateutil": by_dateutil(event, re.search(r"^RRULE:(.*)$", case["ics"], re.M).group(1).strip(), lo, hi), "recurring": by_recurring(case["ics"], lo, hi)}
        )
    return answers


def windows_zones():
    text = open(CLDR, encoding="utf-8").read()
    rows = re.findall(r'<mapZone other="([^"]+)" territory="001" type="([^"]+)"/>', text)
    return [{"windows": w, "iana": z} for w, z in rows]


def parse(text):
    calendar = icalendar.Calendar.from_ical(text)
    out = []
    for comp in calendar.walk():
        props = []
        for name, value in comp.property_items(recursive=False):
            if name in ("BEGIN", "END"):
                continue
            props.append([name, value.decode() if isinstance(value, bytes) else str(value)])
        out.append({"name": comp.name, "properties": props})
    return out


def events(text, multiple):
    calendars = icalendar.Calendar.from_ical(text, multiple=True) if multiple else [icalendar.Calendar.from_ical(text)]
    out = []
    for calendar in calendars:
        for event in calendar.walk("VEVENT"):
            start = event.get("DTSTART")
            uid = event.get("UID")
            out.append(
                {
                    "uid": None if uid is None else str(uid),
                    "summary": str(event.get("SUMMARY", "")),
                    "start": None if start is None or isinstance(start, list) else stamp(start.dt),
                }
            )
    return out


def placed(value):
    """The UTC stamp of an occurrence's start or end, a named zone read by zoneinfo."""
    name = getattr(getattr(value, "tzinfo", None), "zone", None)
    if isinstance(value, datetime) and name:
        value = value.replace(tzinfo=ZoneInfo(name))
    return stamp(value)


def occurrences(text, lo, hi):
    calendar = icalendar.Calendar.from_ical(text)
    out = []
    for event in recurring_ical_events.of(calendar).between(lo, hi):
        start = event["DTSTART"].dt
        end = event["DTEND"].dt if "DTEND" in event else start
        out.append(
            {
                "uid": str(event.get("UID")),
                "summary": str(event.get("SUMMARY", "")),
                "start": placed(start),
                "end": placed(end),
            }
        )
    return sorted(out, key=lambda o: (o["start"], o["uid"], o["summary"]))


def mime(raw):
    import email
    from email import policy

    message = email.message_from_string(raw, policy=policy.default)
    parts = []
    for part in message.iter_parts():
        parts.append(
            {
                "type": part.get_content_type(),
                "params": dict(part["Content-Type"].params),
                "text": part.get_content(),
            }
        )
    headers = {k: str(v) for k, v in message.items()}
    return {"headers": headers, "type": message.get_content_type(), "parts": parts}


def main():
    request = json.load(sys.stdin)
    kind = request["kind"]
    if kind == "rrule":
        answer = rrule_cases(request["cases"])
    elif kind == "windows-zones":
        answer = windows_zones()
    elif kind == "mime":
        answer = mime(request["raw"])
    elif kind == "parse":
        answer = parse(request["text"])
    elif kind == "events":
        answer = events(request["text"], request.get("multiple", False))
    elif kind == "occurrences":
        answer = occurrences(request["text"], parse_instant(request["from"]), parse_instant(request["to"]))
    else:
        raise SystemExit(f"unknown request {kind}")
    json.dump(answer, sys.stdout)


if __name__ == "__main__":
    main()
