import assert from 'node:assert/strict';
import { test } from 'node:test';
import { parseContentLine } from './content.ts';
import {
  dateLine,
  formatUtcStamp,
  parseDateList,
  parseDateTime,
  parseDateValue,
  parseDuration,
} from './values.ts';

test('date values parse only real calendar dates', () => {
  const cases: [string, string | null][] = [
    ['20250115', '2025-01-15 date'],
    ['20250115T093000', '2025-01-15 09:30:00'],
    ['20250115T093000Z', '2025-01-15 09:30:00 utc'],
    ['20240229', '2024-02-29 date'],
    ['20250229', null],
    ['20251301', null],
    ['20250115T240000', null],
    ['20250115T236000', null],
    ['20251231T235960Z', '2025-12-31 23:59:60 utc'],
    ['2025-01-15', null],
    ['20250115T0930', null],
  ];
  for (const [text, expected] of cases) {
    const v = parseDateValue(text);
    const shown = v
      ? `${v.year}-${String(v.month).padStart(2, '0')}-${String(v.day).padStart(2, '0')}` +
        (v.dateOnly
          ? ' date'
          : ` ${[v.hour, v.minute, v.second].map((n) => String(n).padStart(2, '0')).join(':')}${v.utc ? ' utc' : ''}`)
      : null;
    assert.equal(shown, expected, text);
  }
});

test('VALUE=DATE and TZID shape a property value, and writing restores the line', () => {
  const lines = [
    'DTSTART;VALUE=DATE:20250115',
    'DTSTART;TZID=Europe/Paris:20250115T093000',
    'DTSTART:20250115T093000Z',
    'DTSTART:20250115T093000',
  ];
  for (const line of lines)
    assert.equal(dateLine('DTSTART', parseDateTime(parseContentLine(line)!)!), line);
  const forced = parseDateTime(parseContentLine('DTSTART;VALUE=DATE;TZID=X:20250115')!);
  assert.equal(forced?.dateOnly, true);
  assert.equal(forced?.tzid, null);
  assert.equal(
    dateLine('DTSTART', parseDateValue('20250115T093000', false, 'A;B')!),
    'DTSTART;TZID="A;B":20250115T093000',
  );
  assert.equal(
    parseDateList(parseContentLine('EXDATE:20250101T100000Z,bad,20250102T100000Z')!).length,
    2,
  );
});

test('durations are read in seconds', () => {
  const cases: [string, number | null][] = [
    ['PT15M', 900],
    ['-PT15M', -900],
    ['+P1W', 604_800],
    ['P1DT2H3M4S', 93_784],
    ['P2D', 172_800],
    ['PT0S', 0],
    ['P', null],
    ['PT', null],
    ['P1DT', null],
    ['15M', null],
    ['P1H', null],
  ];
  for (const [text, seconds] of cases) assert.equal(parseDuration(text), seconds, text);
});

test('time stamps are UTC without separators or milliseconds', () => {
  assert.equal(formatUtcStamp(new Date('2025-01-15T08:30:12.345Z')), '20250115T083012Z');
});
