import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readEvents } from '@voldrane/contract/ical/records';
import { createAgendaController } from './agenda-controller.ts';
import { printDocument } from './print.ts';
import { memoryPort } from './testing.ts';

const NOW = new Date('2026-03-04T08:00:00Z');
const t = (key: string, p: Record<string, string | number> = {}) =>
  `${key}${Object.keys(p).length ? JSON.stringify(p) : ''}`;

async function agendaWith(...texts: string[]) {
  const events = memoryPort(readEvents, [
    {
      id: 'c',
      displayName: 'Cabinet',
      color: null,
      caldavUrl: null,
      readOnly: false,
      visible: true,
    },
  ]);
  for (const text of texts) await events.saveItem('c', text);
  const a = createAgendaController({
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
    now: () => NOW,
  });
  await a.load();
  return a;
}
const vevent = (uid: string, summary: string, start: string, extra = '') =>
  `BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//FR\r\nBEGIN:VEVENT\r\nUID:${uid}\r\nDTSTAMP:20260101T000000Z\r\nDTSTART${start.includes('T') ? ':' : ';VALUE=DATE:'}${start}\r\nSUMMARY:${summary}\r\n${extra}END:VEVENT\r\nEND:VCALENDAR\r\n`;

test('the printed week: landscape, a closed document, private summaries hidden, all-day first', async () => {
  const a = await agendaWith(
    vevent('a@t', 'Staff', '20260304T080000Z', 'DTEND:20260304T090000Z\r\n'),
    vevent('b@t', 'Mme Durand', '20260304T070000Z', 'DTEND:20260304T073000Z\r\nCLASS:PRIVATE\r\n'),
    vevent('c@t', 'Congrès', '20260304', 'DTEND;VALUE=DATE:20260305\r\n'),
  );
  const html = printDocument(a.getModel(), { t, locale: 'fr', now: NOW });
  assert.match(html, /<meta http-equiv="Content-Security-Policy" content="default-src 'none';/);
  assert.match(html, /<meta name="referrer" content="no-referrer">/);
  assert.match(html, /size:A4 landscape/);
  assert.doesNotMatch(html, /Durand/);
  const day = html.slice(html.indexOf('mercredi 4 mars'));
  const order = ['Congrès', 'agenda.event.private', 'Staff'].map((w) => day.indexOf(w));
  assert.deepEqual(
    [...order].sort((x, y) => x - y),
    order,
  );
  assert.match(html, /agenda\.print\.printedOn/);
});

test('the printed list is portrait and says when nothing is planned', async () => {
  const a = await agendaWith();
  await a.run('agenda.view', (n) => (n === 'data-view' ? 'list' : null));
  const html = printDocument(a.getModel(), { t, locale: 'fr', now: NOW });
  assert.match(html, /size:A4 portrait/);
  assert.match(html, /<p>agenda\.empty<\/p>/);
});
