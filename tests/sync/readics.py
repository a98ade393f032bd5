# Reads a calendar with python3-icalendar, a reader independent of libical, and prints what
# the test compares: per event its UID, texts, start, rule, alarms and X-VELMORA- fields.
import json
import sys

from icalendar import Calendar

with open(sys.argv[1], "rb") as f:
    calendar = Calendar.from_ical(f.read())

events = []
for event in calendar.walk("VEVENT"):
    rule = event.get("RRULE")
    events.append({
        "uid": str(event["UID"]),
        "summary": str(event.get("SUMMARY", "")),
        "description": str(event["DESCRIPTION"]) if "DESCRIPTION" in event else None,
        "dtstart": event.decoded("DTSTART").isoformat(),
        "freq": rule["FREQ"][0] if rule else None,
        "alarms": [str(alarm["ACTION"]) for alarm in event.walk("VALARM")],
        "x": {key: str(value) for key, value in event.items() if key.startswith("X-VELMORA-")},
    })
print(json.dumps(events, ensure_ascii=False))
