// The agenda with 5,000 events, 200 of them recurring series over two years:
// time to recompute and draw the month, week and list views and to search,
// beside Python's dateutil expanding the same series over the same period.
// Run by hand:  node interface/src/agenda/agenda.bench.ts
import { execFileSync } from 'node:child_process';
import { performance } from 'node:perf_hooks';
import { readEvents } from '@voldrane/contract/ical/records';
import { expandAll } from '../calendar/icalendar.ts';
import { createAgendaController } from './agenda-controller.ts';
import { renderAgenda } from './agenda-view.ts';
import { memoryPort } from './testing.ts';

const SERIES = 200;
const SINGLES = 4_800;
const FROM = Date.UTC(2025, 0, 6, 7);
const pad = (n: number) => String(n).padStart(2, '0');
const stamp = (ms: number) => {
  const d = new Date(ms);
  return `${d.getUTCFullYear()}${pad(d.getUTCMonth() + 1)}${pad(d.getUTCDate())}T${pad(d.getUTCHours())}${pad(d.getUTCMinutes())}00Z`;
};
const RULES = [
  'FREQ=WEEKLY',
  'FREQ=DAILY;INTERVAL=3',
  'FREQ=WEEKLY;BYDAY=MO,WE,FR',
  'FREQ=MONTHLY;BYMONTHDAY=15',
];
const text = (i: number, start: number, rule: string | null) =>
  [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//bench//FR',
    'BEGIN:VEVENT',
    `UID:bench-${i}@test`,
    'DTSTAMP:20250101T000000Z',
    `DTSTART:${stamp(start)}`,
    `DTEND:${stamp(start + 45 * 60_000)}`,
    `SUMMARY:${rule ? 'Série' : 'Consultation'} ${i} patient ${i % 97}`,
    ...(rule ? [`RRULE:${rule};UNTIL=20261231T235959Z`] : []),
    'END:VEVENT',
    'END:VCALENDAR',
    '',
  ].join('\r\n');

const events = memoryPort(readEvents, [
  {
    id: 'c',
    displayName: 'Cabinet',
    color: '#287ba4',
    caldavUrl: null,
    readOnly: false,
    visible: true,
  },
]);
const seriesTexts: string[] = [];
for (let i = 0; i < SERIES; i++) {
  const t = text(i, FROM + (i % 7) * 86_400_000 + (i % 10) * 3_600_000, RULES[i % RULES.length]!);
  seriesTexts.push(t);
  await events.saveItem('c', t);
}
for (let i = 0; i < SINGLES; i++)
  await events.saveItem(
    'c',
    text(
      SERIES + i,
      FROM + Math.floor((i * 2 * 365 * 86_400_000) / SINGLES) + (i % 9) * 3_600_000,
      null,
    ),
  );

const now = new Date('2026-03-04T08:00:00Z');
const agenda = createAgendaController({
  events,
  secrets: { set: async () => 'r', remove: async () => undefined },
  settings: { read: async () => ({}), write: async () => undefined },
  refreshIcs: async () => ({
    created: 0,
    updated: 0,
    deleted: 0,
    unchanged: 0,
    displayName: null,
    color: null,
  }),
  identity: () => null,
  sendRaw: async () => undefined,
  pickFiles: async () => [],
  saveFile: async () => undefined,
  print: () => undefined,
  openLink: async () => undefined,
  invitationText: () => ({ subject: '', body: '' }),
  formatWhen: () => '',
  now: () => now,
});
const t = (key: string) => key;
const time = async (label: string, work: () => Promise<unknown> | unknown, runs = 5) => {
  await work();
  const start = performance.now();
  for (let i = 0; i < runs; i++) await work();
  const ms = (performance.now() - start) / runs;
  console.log(`${label.padEnd(44)} ${ms.toFixed(1).padStart(8)} ms`);
};

console.log(`${SERIES + SINGLES} events (${SERIES} series until the end of 2026)`);
await time('load (store read, expand, mini month)', () => agenda.load(), 2);
for (const view of ['month', 'week', 'list'] as const) {
  await time(`${view}: recompute and draw`, async () => {
    await agenda.run('agenda.view', (n) => (n === 'data-view' ? view : null));
    renderAgenda(agenda.getModel(), { t, locale: 'fr', now });
  });
}
await time('search "patient 42" (±1 year)', () =>
  agenda.submit('agendaSearch', { query: 'patient 42' }),
);
const total = agenda.getModel().search?.total ?? 0;
console.log(`  ${total} matches`);

// The same series expanded by Python's dateutil over the same two years.
const py = `
import sys, time, json, icalendar
from dateutil.rrule import rrulestr
texts = json.load(sys.stdin)
start = time.perf_counter(); count = 0
for text in texts:
    ev = icalendar.Calendar.from_ical(text).walk('VEVENT')[0]
    rule = rrulestr(ev['RRULE'].to_ical().decode(), dtstart=ev['DTSTART'].dt)
    count += len(rule.between(ev['DTSTART'].dt.replace(year=2025, month=1, day=1), ev['DTSTART'].dt.replace(year=2027, month=1, day=1), inc=True))
print(json.dumps({"ms": (time.perf_counter() - start) * 1000, "count": count}))
`;
const answer = JSON.parse(
  execFileSync('/usr/bin/python3', ['-c', py], {
    input: JSON.stringify(seriesTexts),
    encoding: 'utf8',
  }),
);
const series = agenda.events().filter((e) => e.rrule);
let expanded = 0;
await time('codec: the 200 series over two years', () => {
  expanded = expandAll(series, {
    from: new Date('2025-01-01T00:00:00Z'),
    to: new Date('2027-01-01T00:00:00Z'),
  }).length;
});
console.log(`  ${expanded} occurrences`);
console.log(
  `${'python dateutil: the same series'.padEnd(44)} ${answer.ms.toFixed(1).padStart(8)} ms (${answer.count} occurrences)`,
);
