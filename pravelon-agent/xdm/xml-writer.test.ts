import assert from 'node:assert/strict';
import { test } from 'node:test';
import { escapeXml, hl7Time } from './xml-writer.ts';

test('HL7 times', () => {
  const cases: Array<[string, string]> = [
    ['2026-10-16', '20261016'],
    ['2026-10-16T09:05:00.123Z', '20261016090500+0000'],
    ['2026-10-16T09:05', '20261016090500'],
    ['2026-10-16 09:05:07+02:00', '20261016090507+0200'],
    ['2026-10-16T09:05:07-0330', '20261016090507-0330'],
    ['16/10/2026', ''],
    ['2026-13-01', ''],
    ['2026-10-16T25:00', ''],
    ['', ''],
  ];
  for (const [iso, hl7] of cases) assert.equal(hl7Time(iso), hl7, iso);
});

test('escaping', () => {
  const cases: Array<[string, string]> = [
    [`a & b < c > d "e" 'f'`, 'a &amp; b &lt; c &gt; d &quot;e&quot; &apos;f&apos;'],
    ['tab\tline\ncr\r', 'tab\tline\ncr\r'],
    ['\u0000\u0001\u0008\u000B\u000C\u000E\u001Fx', 'x'],
    ['a\uFFFEb\uFFFF', 'ab'],
    ['lone \uD800 surrogate, pair 😀', 'lone  surrogate, pair 😀'],
  ];
  for (const [value, escaped] of cases)
    assert.equal(escapeXml(value), escaped, JSON.stringify(value));
});
