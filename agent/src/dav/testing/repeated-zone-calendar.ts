// A published calendar as some booking systems write it: the same custom
// time zone (a name no time-zone database knows, with its summer and winter
// rules) repeated beside every event.

const ZONE = [
  'BEGIN:VTIMEZONE',
  'TZID:Customized Time Zone',
  'BEGIN:STANDARD',
  'DTSTART:16010101T030000',
  'TZOFFSETFROM:+0200',
  'TZOFFSETTO:+0100',
  'RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=10',
  'END:STANDARD',
  'BEGIN:DAYLIGHT',
  'DTSTART:16010101T020000',
  'TZOFFSETFROM:+0100',
  'TZOFFSETTO:+0200',
  'RRULE:FREQ=YEARLY;INTERVAL=1;BYDAY=-1SU;BYMONTH=3',
  'END:DAYLIGHT',
  'END:VTIMEZONE',
];

/** `count` events, one consultation a day through 2026, each after its own copy of the zone. */
export function repeatedZoneCalendar(count: number): string {
  const lines = [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//Cabinet//Agenda//FR',
    'METHOD:PUBLISH',
  ];
  for (let n = 0; n < count; n++) {
    const day = new Date(Date.UTC(2026, 0, 1 + (n % 365))).toISOString().slice(0, 10);
    const date = day.replaceAll('-', '');
    lines.push(
      ...ZONE,
      'BEGIN:VEVENT',
      `UID:rdv-${n}@cabinet.example`,
      'DTSTAMP:20260101T000000Z',
      `DTSTART;TZID=Customized Time Zone:${date}T090000`,
      `DTEND;TZID=Customized Time Zone:${date}T093000`,
      `SUMMARY:Consultation ${n}`,
      'END:VEVENT',
    );
  }
  lines.push('END:VCALENDAR');
  return lines.join('\r\n') + '\r\n';
}
