import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  componentText,
  escapeText,
  foldLine,
  joinLines,
  MAX_COMPONENT_DEPTH,
  parseContentLine,
  parseICalendar,
  parseICalendarInSlices,
  readCategories,
  unescapeText,
  unfoldLines,
} from './content.ts';
import { crosscheck } from './testing/crosscheck.ts';

test('unfolding joins continuation lines and drops empty ones', () => {
  assert.deepEqual(unfoldLines('A:one\r\n  two\r\n\r\nB:x\n\tyz\n'), ['A:one two', 'B:xyz']);
});

test('content lines split at the first colon outside quotes', () => {
  assert.deepEqual(parseContentLine('attendee;cn="Doe: J;r";PARTSTAT=accepted:mailto:j@x.fr'), {
    name: 'ATTENDEE',
    params: [
      ['CN', 'Doe: J;r'],
      ['PARTSTAT', 'accepted'],
    ],
    value: 'mailto:j@x.fr',
  });
  assert.equal(parseContentLine('no colon here'), null);
  assert.equal(parseContentLine(' ;X=1:value'), null);
});

test('components nest and keep their raw lines, enclosing ones too', () => {
  const [cal] = parseICalendar(
    'END:VEVENT\r\nBEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\nX:outside\r\n',
  );
  assert.ok(cal);
  const event = cal.components[0];
  assert.equal(event?.name, 'VEVENT');
  assert.deepEqual(event?.components[0]?.rawLines, [
    'BEGIN:VALARM',
    'ACTION:DISPLAY',
    'END:VALARM',
  ]);
  assert.equal(event?.rawLines.length, 6);
  assert.equal(cal.rawLines.length, 9);
});

test('a long calendar read in slices gives way between them and reads the same', async () => {
  const event = (i: number) => `BEGIN:VEVENT\r\nUID:${i}\r\nSUMMARY:n${i}\r\nEND:VEVENT\r\n`;
  const text = `BEGIN:VCALENDAR\r\n${Array.from({ length: 5_000 }, (_, i) => event(i)).join('')}END:VCALENDAR\r\n`;
  let pauses = 0;
  const sliced = await parseICalendarInSlices(text, async () => void pauses++);
  assert.ok(pauses > 0);
  const whole = parseICalendar(text);
  const shape = (cals: typeof whole) =>
    cals.map((c) => [c.rawLines.length, c.components.map((e) => e.properties)]);
  assert.deepEqual(shape(sliced), shape(whole));
});

test('text escapes round-trip and lists split at unescaped commas', () => {
  const text = 'a\\b;c,d\nline';
  assert.equal(escapeText(text), 'a\\\\b\\;c\\,d\\nline');
  assert.equal(unescapeText(escapeText(text)), text);
  assert.equal(unescapeText('x\\Ny'), 'x\ny');
  const [cal] = parseICalendar(
    'BEGIN:X\r\nCATEGORIES:Réunion,a\\,b, ,Réunion\r\nCATEGORIES:c\r\nEND:X\r\n',
  );
  assert.deepEqual(readCategories(cal!), ['Réunion', 'a,b', 'c']);
});

test('folding cuts at 75 octets and never inside a character', () => {
  const ascii = 'X'.repeat(80);
  assert.equal(foldLine(ascii), `${'X'.repeat(75)}\r\n ${'X'.repeat(5)}`);
  const summary = `SUMMARY:${'é'.repeat(35)}${'à'.repeat(35)}`;
  const folded = foldLine(summary).split('\r\n');
  for (const [i, line] of folded.entries()) {
    assert.ok(Buffer.byteLength(line) <= 75, `line ${i} is ${Buffer.byteLength(line)} octets`);
    if (i > 0) assert.ok(line.startsWith(' '));
  }
  assert.equal(unfoldLines(folded.join('\r\n'))[0], summary);
  const emoji = '😀'.repeat(40);
  assert.equal(unfoldLines(foldLine(emoji))[0], emoji);
});

test("an item's own text keeps the calendar's identity lines and time zones", () => {
  const source = [
    'BEGIN:VCALENDAR',
    'PRODID;X=1:-//Other//EN',
    'VERSION:2.0',
    'X-WR-CALNAME:Cabinet',
    'BEGIN:VTIMEZONE',
    'TZID:Europe/Paris',
    'END:VTIMEZONE',
    'BEGIN:VEVENT',
    'UID:a',
    'END:VEVENT',
    'BEGIN:VEVENT',
    'UID:b',
    `SUMMARY:${'long '.repeat(30)}`,
    'END:VEVENT',
    'END:VCALENDAR',
  ].join('\r\n');
  const [cal] = parseICalendar(source);
  const text = componentText(cal!, cal!.components[2]!);
  assert.equal(
    unfoldLines(text).join('\n'),
    [
      'BEGIN:VCALENDAR',
      'PRODID:-//Other//EN',
      'VERSION:2.0',
      'BEGIN:VTIMEZONE',
      'TZID:Europe/Paris',
      'END:VTIMEZONE',
      'BEGIN:VEVENT',
      'UID:b',
      `SUMMARY:${'long '.repeat(30)}`,
      'END:VEVENT',
      'END:VCALENDAR',
    ].join('\n'),
  );
  assert.ok(text.endsWith('\r\n'));
});

test('folded, escaped output reads back identically in python-icalendar', () => {
  const summary = `Consultation ${'é'.repeat(40)}; suivi, "Dr; X"\nligne 2 😀 ${'z'.repeat(60)}`;
  const text = joinLines([
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//t//EN',
    'BEGIN:VEVENT',
    'UID:u1',
    'DTSTAMP:20250101T000000Z',
    `SUMMARY:${escapeText(summary)}`,
    'END:VEVENT',
    'END:VCALENDAR',
  ]);
  const parsed = crosscheck<{ name: string; properties: [string, string][] }[]>({
    kind: 'parse',
    text,
  });
  const event = parsed.find((c) => c.name === 'VEVENT');
  assert.deepEqual(
    event?.properties.find(([n]) => n === 'SUMMARY'),
    ['SUMMARY', summary],
  );
});

test('nesting is bounded: unclosed BEGIN lines past the limit are refused with a clear error', () => {
  const deep = (depth: number) =>
    Array.from({ length: depth }, (_, i) => `BEGIN:X${i}\r\nDESCRIPTION:niveau ${i}`).join('\r\n');
  // A hostile invitation: thousands of components opened and never closed.
  assert.throws(() => parseICalendar(`BEGIN:VCALENDAR\r\n${deep(20_000)}`), {
    name: 'InvalidICalendarError',
    message: `Calendrier illisible : plus de ${MAX_COMPONENT_DEPTH} composants imbriqués (BEGIN sans END).`,
  });
  // At the limit it still reads; an unclosed component runs to the last line.
  const [outer] = parseICalendar(deep(MAX_COMPONENT_DEPTH));
  let innermost = outer!;
  for (let i = 1; i < MAX_COMPONENT_DEPTH; i++) innermost = innermost.components[0]!;
  assert.equal(innermost.name, `X${MAX_COMPONENT_DEPTH - 1}`);
  assert.deepEqual(innermost.rawLines, [
    `BEGIN:X${MAX_COMPONENT_DEPTH - 1}`,
    `DESCRIPTION:niveau ${MAX_COMPONENT_DEPTH - 1}`,
  ]);
  assert.equal(outer!.rawLines.length, 2 * MAX_COMPONENT_DEPTH);
});
