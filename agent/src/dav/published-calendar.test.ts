import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { join } from 'node:path';
import { costGrowth, tempDir } from '@voldrane/testkit';
import { readEvents } from '@voldrane/contract/ical/records';
import { SqlCipherCalendarStore } from '../stores/calendars.ts';
import { yieldToLoop } from '../stores/database.ts';
import { replaceCalendarContent } from './published-calendar.ts';
import { repeatedZoneCalendar } from './testing/repeated-zone-calendar.ts';

/** A practice's published agenda: one event of some 220 bytes for each number. */
function agenda(numbers: number[], summary = (n: number) => `Consultation ${n}`): string {
  const events = numbers.map((n) => {
    const day = `2026${String(1 + (n % 12)).padStart(2, '0')}${String(1 + (n % 28)).padStart(2, '0')}`;
    return (
      `BEGIN:VEVENT\r\nUID:rdv-${n}@cabinet.example\r\nDTSTAMP:20260101T000000Z\r\n` +
      `DTSTART:${day}T090000Z\r\nDTEND:${day}T093000Z\r\nSUMMARY:${summary(n)}\r\n` +
      `LOCATION:Cabinet\\, salle 2\r\nDESCRIPTION:Suivi\\, rappel la veille\r\nEND:VEVENT\r\n`
    );
  });
  return (
    'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Cabinet//Agenda//FR\r\nX-WR-CALNAME:Cabinet\r\n' +
    events.join('') +
    'END:VCALENDAR\r\n'
  );
}

const upTo = (count: number) => Array.from({ length: count }, (_, n) => n);

test('a published agenda of 8,000 events is stored in slices, other calls answered meanwhile', async () => {
  const dir = tempDir('voldrane-published-');
  const store = new SqlCipherCalendarStore(
    join(dir.path, 'calendars.sqlite'),
    randomBytes(32).toString('hex'),
  );
  try {
    const first = agenda(upTo(8000));
    assert.ok(first.length > 1_700_000, `${first.length} bytes`);
    const created = await replaceCalendarContent(store, 'abonnement', first);
    assert.deepEqual([created.created, created.displayName], [8000, 'Cabinet']);

    // The same document again: every event is compared, none written, and a call made
    // meanwhile is answered before the refresh ends.
    const order: string[] = [];
    const refresh = replaceCalendarContent(store, 'abonnement', first).then((outcome) => {
      order.push('actualisation');
      return outcome;
    });
    const other = yieldToLoop().then(() => {
      order.push('autre appel');
      return store.getItem('abonnement', 'rdv-7@cabinet.example');
    });
    const [same, event] = await Promise.all([refresh, other]);
    assert.deepEqual(order, ['autre appel', 'actualisation']);
    assert.equal(event?.summary, 'Consultation 7');
    assert.deepEqual([same.created, same.updated, same.deleted, same.unchanged], [0, 0, 0, 8000]);

    // One event changed, the last one gone, one new: the rest kept.
    const second = agenda([...upTo(7999), 8000], (n) => (n === 7 ? 'Annulé' : `Consultation ${n}`));
    const outcome = await replaceCalendarContent(store, 'abonnement', second);
    assert.deepEqual(
      [outcome.created, outcome.updated, outcome.deleted, outcome.unchanged],
      [1, 1, 1, 7998],
    );
    assert.equal(store.getItem('abonnement', 'rdv-7@cabinet.example')?.summary, 'Annulé');
    assert.equal(store.getItem('abonnement', 'rdv-7999@cabinet.example'), null);
    assert.equal(store.listItems('abonnement').length, 8000);
  } finally {
    store.close();
    dir.remove();
  }
});

test('two copies of one event in a published agenda: the store keeps the newer', async () => {
  const dir = tempDir('voldrane-published-');
  const store = new SqlCipherCalendarStore(
    join(dir.path, 'calendars.sqlite'),
    randomBytes(32).toString('hex'),
  );
  const copy = (sequence: number, summary: string) =>
    `BEGIN:VEVENT\r\nUID:rdv@cabinet.example\r\nSEQUENCE:${sequence}\r\n` +
    `DTSTART:20260105T090000Z\r\nSUMMARY:${summary}\r\nEND:VEVENT\r\n`;
  try {
    await replaceCalendarContent(
      store,
      'abonnement',
      `BEGIN:VCALENDAR\r\n${copy(3, 'Déplacé')}${copy(1, 'Prévu')}END:VCALENDAR\r\n`,
    );
    assert.deepEqual(
      store.listItems('abonnement').map((e) => e.summary),
      ['Déplacé'],
    );
  } finally {
    store.close();
    dir.remove();
  }
});

test('an agenda repeating its own zone beside every event reads and stores in linear measure', async () => {
  const read = (text: string) => readEvents(text, { calendarId: 'c' });
  const growth = costGrowth(read, repeatedZoneCalendar, 100);
  assert.ok(
    growth < 1.5 || costGrowth(read, repeatedZoneCalendar, 100) < 1.5,
    `800 events cost ×${growth.toFixed(2)} the time of 8 × 100`,
  );

  const dir = tempDir('voldrane-published-');
  const store = new SqlCipherCalendarStore(
    join(dir.path, 'calendars.sqlite'),
    randomBytes(32).toString('hex'),
  );
  try {
    const stored = async (count: number) => {
      const id = `agenda-${count}`;
      await replaceCalendarContent(store, id, repeatedZoneCalendar(count));
      const items = store.listItems(id);
      // Each item keeps the one zone it names, once.
      for (const item of items)
        assert.equal(String(item.icalendar).split('BEGIN:VTIMEZONE').length - 1, 1);
      return items.reduce((sum, item) => sum + JSON.stringify(item).length, 0);
    };
    const [small, big] = [await stored(100), await stored(800)];
    assert.ok(big < 1.1 * 8 * small, `${big} bytes stored for 800 events, ${small} for 100`);
  } finally {
    store.close();
    dir.remove();
  }
});
