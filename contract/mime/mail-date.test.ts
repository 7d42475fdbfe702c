import assert from 'node:assert/strict';
import { test } from 'node:test';
import { parseMailDate } from './mail-date.ts';

test('dates read in the forms mailers write them, an unreadable zone as UTC', () => {
  const cases: [written: string, read: string | null][] = [
    ['Tue, 10 May 2005 16:21:05 +0200', '2005-05-10T14:21:05.000Z'],
    ['10 May 2005 16:21 -0130 (heure locale)', '2005-05-10T17:51:00.000Z'],
    ['Tue,10 May 2005 16:21:05 EDT', '2005-05-10T20:21:05.000Z'],
    ['Tue, 10 May 05 16:21:05 GMT', '2005-05-10T16:21:05.000Z'],
    ['Tue, 10 May 99 16:21:05 UT', '1999-05-10T16:21:05.000Z'],
    ['Tue, 10 May 105 16:21:05 +0000', '2005-05-10T16:21:05.000Z'],
    ['10 May 2005 16:21:05+0200', '2005-05-10T14:21:05.000Z'],
    ['10 January 2005 08:00:00 +0000', '2005-01-10T08:00:00.000Z'],
    ['May 10 2005 16:21:05 +0000', '2005-05-10T16:21:05.000Z'],
    ['Tue May 10 11:28:07 2005', '2005-05-10T11:28:07.000Z'],
    ['Tuesday, 10-May-05 16:21:05 GMT', '2005-05-10T16:21:05.000Z'],
    ['10 May 2005 16.21.05 +0000', '2005-05-10T16:21:05.000Z'],
    ['31 Dec 2016 23:59:60 +0000', '2016-12-31T23:59:59.000Z'],
    // A zone that cannot be read is -0000 (RFC 5322): UTC, the time kept.
    ['Tue, 10 May 2005 16:21:05 H0500', '2005-05-10T16:21:05.000Z'],
    ['Tue, 10 May 2005 16:21:05 XYZ', '2005-05-10T16:21:05.000Z'],
    ['Tue, 10 May 2005 16:21:05 +0575', '2005-05-10T16:21:05.000Z'],
    ['Tue, 10 May 2005 16:21:05', '2005-05-10T16:21:05.000Z'],
    // Years no message can carry, and texts that are no date.
    ['0001-01-01 00:00:00 UTC', null],
    ['Mon, 01 Jan 0001 00:00:00 UTC', null],
    ['Mon, 01 Jan 1 00:00:00 UTC', null],
    ['Mon, 01 Jan 1899 00:00:00 +0000', null],
    ['2005-05-10T11:28:07Z', null],
    ['le 2 mars', null],
    ['31 Feb 2026 10:00 +0000', null],
    ['10 May 2005 24:00:00 +0000', null],
    ['10 Mai 2005 10:00:00 +0000', null],
    ['', null],
    ['   ', null],
  ];
  for (const [written, read] of cases) assert.equal(parseMailDate(written), read, written);
});
