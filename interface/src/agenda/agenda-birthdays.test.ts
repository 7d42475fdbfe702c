import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readEvents } from '@voldrane/contract/ical/records';
import { createAgendaController } from './agenda-controller.ts';
import { memoryPort } from './testing.ts';

test("contacts' birthdays in the period, when shown", async () => {
  let shown = false;
  const agenda = createAgendaController({
    events: memoryPort(readEvents),
    secrets: { set: async () => 'r', remove: async () => undefined },
    settings: {
      read: async () => ({ showBirthdays: shown }),
      write: async (p) => void (shown = p.showBirthdays === true),
    },
    refreshIcs: async () => ({
      created: 0,
      updated: 0,
      deleted: 0,
      unchanged: 0,
      displayName: null,
      color: null,
    }),
    contacts: async () => [
      { id: '1', displayName: 'Léa Martin', birthday: '1990-02-26' },
      { id: '2', displayName: 'Paul Roux', birthday: '--02-29' },
      { id: '3', displayName: 'Bébé Roux', birthday: '2030-02-27' },
    ],
    identity: () => null,
    sendRaw: async () => undefined,
    pickFiles: async () => [],
    saveFile: async () => undefined,
    print: () => undefined,
    openLink: async () => undefined,
    invitationText: () => ({ subject: '', body: '' }),
    formatWhen: () => '',
    now: () => new Date('2026-02-25T10:00:00Z'),
  });
  await agenda.load();
  assert.deepEqual(agenda.getModel().birthdays, []);
  await agenda.run('agenda.toggleBirthdays', () => null);
  assert.deepEqual(agenda.getModel().birthdays, [
    { day: '2026-02-26', name: 'Léa Martin', age: 36 },
    // 29 February falls on the 28th in other years.
    { day: '2026-02-28', name: 'Paul Roux', age: null },
  ]);
});
