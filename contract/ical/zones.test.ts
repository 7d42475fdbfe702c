import assert from 'node:assert/strict';
import { test } from 'node:test';
import { crosscheck } from './testing/crosscheck.ts';
import { parseDateValue, type CalDateTime } from './values.ts';
import { WINDOWS_ZONES } from './windows-zones.ts';
import { resolveTimeZone, toInstant } from './zones.ts';

test('the Windows zone table matches the world-wide rows of CLDR windowsZones.xml', () => {
  const rows = crosscheck<{ windows: string; iana: string }[]>({ kind: 'windows-zones' });
  assert.equal(WINDOWS_ZONES.size, rows.length);
  for (const { windows, iana } of rows) {
    const ours = WINDOWS_ZONES.get(windows.toLowerCase());
    // "UTC" is written with its short IANA name, the same zone as Etc/UTC.
    assert.equal(ours === 'UTC' && iana === 'Etc/UTC' ? iana : ours, iana, windows);
    assert.equal(resolveTimeZone(windows), ours, `${windows} is known to the platform`);
  }
});

test('TZID texts resolve through Windows names, IANA names or not at all', () => {
  const cases: [string, string | null][] = [
    ['Romance Standard Time', 'Europe/Paris'],
    ['ROMANCE STANDARD TIME', 'Europe/Paris'],
    ['  w. europe standard time ', 'Europe/Berlin'],
    ['GMT Standard Time', 'Europe/London'],
    ['utc', 'UTC'],
    ['Pacific Standard Time', 'America/Los_Angeles'],
    ['/Europe/Paris', 'Europe/Paris'],
    // Globally unique names: a registry's prefix before the zone.
    ['/freeassociation.sourceforge.net/Europe/Berlin', 'Europe/Berlin'],
    ['/mozilla.org/20070129_1/America/New_York', 'America/New_York'],
    [
      '/freeassociation.sourceforge.net/Tzfile/America/Argentina/Buenos_Aires',
      'America/Argentina/Buenos_Aires',
    ],
    ['/example.org/Mars/Olympus_Mons', null],
    ['America/New_York', 'America/New_York'],
    ['Mars/Olympus_Mons', null],
    ['', null],
  ];
  for (const [tzid, zone] of cases) assert.equal(resolveTimeZone(tzid), zone, tzid);
});

const at = (text: string, tzid: string | null = null): CalDateTime =>
  parseDateValue(text, false, tzid)!;

test('wall times become instants, settling near transitions', () => {
  const cases: [CalDateTime, string][] = [
    [at('20250115T093000', 'Romance Standard Time'), '2025-01-15T08:30:00.000Z'],
    [at('20250715T093000', 'Europe/Paris'), '2025-07-15T07:30:00.000Z'],
    [at('20250115T093000Z'), '2025-01-15T09:30:00.000Z'],
    [parseDateValue('20250115')!, '2025-01-15T00:00:00.000Z'],
    // The hour after the spring change, and the repeated hour in autumn.
    [at('20250330T030000', 'Europe/Paris'), '2025-03-30T01:00:00.000Z'],
    [at('20251026T013000', 'Europe/Paris'), '2025-10-25T23:30:00.000Z'],
    [at('20250309T120000', 'Eastern Standard Time'), '2025-03-09T16:00:00.000Z'],
    // RFC 5545: a wall time passed twice is the first instant; a skipped one
    // takes the offset before the gap.
    [at('20241027T023000', 'Europe/Paris'), '2024-10-27T00:30:00.000Z'],
    [at('20240310T023000', 'America/New_York'), '2024-03-10T07:30:00.000Z'],
    [at('20250330T023000', 'Europe/Paris'), '2025-03-30T01:30:00.000Z'],
    [at('20251102T013000', 'America/New_York'), '2025-11-02T05:30:00.000Z'],
  ];
  for (const [value, iso] of cases) {
    assert.deepEqual(toInstant(value), { instant: new Date(iso), exact: true }, iso);
  }
});

test('an unknown zone reads the wall time in the machine zone, inexact', () => {
  const { instant, exact } = toInstant(at('20250115T093000', 'Nowhere/Special'));
  assert.equal(exact, false);
  assert.equal(instant.getTime(), new Date(2025, 0, 15, 9, 30, 0).getTime());
});
