// A published calendar that repeats its own time zone beside each of its
// 2,000 events (about 1 MB, as some booking systems publish): how long reading
// it takes, the longest time a refresh keeps the agent from answering other
// calls, and what the store keeps of it. Run by hand:
//   node agent/src/dav/published-calendar.bench.ts [events]
import { statSync } from 'node:fs';
import { join } from 'node:path';
import { monitorEventLoopDelay } from 'node:perf_hooks';
import { randomBytes } from 'node:crypto';
import { tempDir } from '@voldrane/testkit';
import { recordFigure } from '../../../tools/testkit/bench-figures.ts';
import { readEvents } from '@voldrane/contract/ical/records';
import { SqlCipherCalendarStore } from '../stores/calendars.ts';
import { replaceCalendarContent } from './published-calendar.ts';
import { repeatedZoneCalendar } from './testing/repeated-zone-calendar.ts';

const COUNT = Number(process.argv[2] ?? 2_000);
const text = repeatedZoneCalendar(COUNT);
const kb = (n: number) => `${(n / 1024).toFixed(0)} KiB`;
console.log(`${COUNT} events, ${kb(text.length)}, a zone block beside each`);

for (const round of ['first', 'second']) {
  const started = performance.now();
  const events = readEvents(text, { calendarId: 'bench' });
  console.log(
    `read (${round}): ${(performance.now() - started).toFixed(0)} ms, ${events.length} events`,
  );
  recordFigure({
    key: `repeatedZones.read.${round}`,
    value: performance.now() - started,
    unit: 'ms',
  });
}

const dir = tempDir('voldrane-published-bench-');
const path = join(dir.path, 'calendars.sqlite');
const store = new SqlCipherCalendarStore(path, randomBytes(32).toString('hex'));
try {
  for (const [round, document] of [
    ['first', text],
    ['unchanged', text],
    ['all changed', text.replaceAll('SUMMARY:Consultation', 'SUMMARY:Rendez-vous')],
  ] as const) {
    const delay = monitorEventLoopDelay({ resolution: 5 });
    delay.enable();
    const started = performance.now();
    await replaceCalendarContent(store, 'bench', document);
    const ms = performance.now() - started;
    delay.disable();
    const blocked = delay.max / 1e6;
    console.log(`refresh (${round}): ${ms.toFixed(0)} ms, longest block ${blocked.toFixed(0)} ms`);
    recordFigure({ key: `repeatedZones.refresh.${round}.blockMs`, value: blocked, unit: 'ms' });
  }
  const items = store.listItems('bench');
  const stored = items.reduce((sum, item) => sum + JSON.stringify(item).length, 0);
  const texts = items.reduce((sum, item) => sum + String(item.icalendar).length, 0);
  const zonesPerItem = Math.max(
    ...items.map((item) => String(item.icalendar).split('BEGIN:VTIMEZONE').length - 1),
  );
  console.log(
    `stored: ${kb(texts)} of item texts (×${(texts / text.length).toFixed(2)} the calendar), ` +
      `${kb(stored)} of records with their fields (×${(stored / text.length).toFixed(2)}), ` +
      `file ${kb(statSync(path).size)}, at most ${zonesPerItem} zone block per item`,
  );
  recordFigure({ key: 'repeatedZones.storedTextRatio', value: texts / text.length, unit: '×' });
  recordFigure({ key: 'repeatedZones.storedRatio', value: stored / text.length, unit: '×' });
} finally {
  store.close();
  dir.remove();
}
