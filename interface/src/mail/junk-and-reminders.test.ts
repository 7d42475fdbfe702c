import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  EMPTY_JUNK_MODEL,
  junkTokens,
  junkVerdict,
  readJunkModel,
  trainJunk,
  type JunkModel,
} from './junk-filter.ts';
import {
  dueReminders,
  flagActionFromText,
  flagRequestOverdue,
  isValidFlagRequest,
  localReminderTime,
  normalizeReminderTime,
  overdueReminders,
  reminderTime,
  snoozeUntil,
  vacationProblems,
} from './reminders.ts';
import { templateHtml, templatesService, validateTemplate } from './templates.ts';
import { createAgentClient } from '../host/agent-client.ts';

const spam = {
  from: 'promo@deals.example',
  subject: 'Gagnez un iPhone gratuit',
  body: 'Cliquez ici pour gagner un cadeau exceptionnel',
  headerSignals: ['bulk'],
};
const ham = {
  from: 'lea@chu.example',
  subject: 'Compte rendu de consultation',
  body: 'Bonjour, voici le compte rendu du patient',
};

test('junk filter', () => {
  assert.deepEqual(junkTokens({ from: 'a@bc.de', subject: 'Hi to you', body: 'Le bilan' }), [
    's:you',
    'b:bilan',
  ]);
  let model: JunkModel = EMPTY_JUNK_MODEL;
  for (let i = 0; i < 2; i++) model = trainJunk(model, spam, 'junk');
  for (let i = 0; i < 10; i++) model = trainJunk(model, ham, 'ham');
  assert.equal(junkVerdict(model, spam), null);
  model = trainJunk(model, spam, 'junk');
  assert.deepEqual(junkVerdict(model, spam)?.junk, true);
  assert.deepEqual(junkVerdict(model, ham)?.junk, false);
  assert.deepEqual(junkVerdict(model, { from: 'x@unknown.zz', subject: 'zzz' }), {
    probability: 0.5,
    junk: false,
  });
  assert.deepEqual(
    readJunkModel({
      junk: { a: 2.7, b: -1, c: 'x', d: Infinity },
      ham: null,
      junkMessages: 3.2,
      hamMessages: -4,
    }),
    {
      junk: { a: 2 },
      ham: {},
      junkMessages: 3,
      hamMessages: 0,
    },
  );
  let big: JunkModel = EMPTY_JUNK_MODEL;
  for (let i = 0; i < 25; i++) {
    big = trainJunk(
      big,
      {
        from: '',
        subject: '',
        body: Array.from({ length: 200 }, (_v, k) => `mot${i}x${k}`).join(' '),
      },
      'junk',
    );
  }
  assert.equal(Object.keys(big.junk).length, 4000);
});

test('snooze times', () => {
  const saturday = new Date(2026, 2, 7, 15, 30);
  const cases: [Parameters<typeof snoozeUntil>[0], Date, Date][] = [
    ['laterToday', saturday, new Date(2026, 2, 7, 18, 30)],
    ['tomorrow', saturday, new Date(2026, 2, 8, 8)],
    ['thisWeekend', saturday, new Date(2026, 2, 14, 8)],
    ['thisWeekend', new Date(2026, 2, 4, 9), new Date(2026, 2, 7, 8)],
    ['nextWeek', new Date(2026, 2, 9, 9), new Date(2026, 2, 16, 8)],
    ['nextWeek', saturday, new Date(2026, 2, 9, 8)],
    ['nextMonth', new Date(2026, 11, 31, 9), new Date(2027, 0, 1, 8)],
  ];
  for (const [choice, now, expected] of cases)
    assert.equal(snoozeUntil(choice, now).getTime(), expected.getTime(), `${choice} ${now}`);
});

test('follow-up reminders', () => {
  assert.equal(reminderTime(new Date('2026-03-05T10:00:30Z'), 15), '2026-03-05T10:16Z');
  assert.equal(reminderTime(new Date('2026-03-05T10:00:00Z'), 7), null);
  const stored: [unknown, string | null][] = [
    ['2026-03-05T10:15Z', '2026-03-05T10:15Z'],
    ['2026-03-05T10:15:59.123+01:00', '2026-03-05T09:15Z'],
    ['2026-02-30T10:15Z', null],
    ['2026-03-05T24:00Z', null],
    ['2026-03-05T10Z', null],
  ];
  for (const [value, expected] of stored)
    assert.equal(normalizeReminderTime(value), expected, String(value));
  assert.equal(localReminderTime('2026-02-30T10:00'), null);
  assert.equal(
    localReminderTime('2026-03-05T10:00'),
    new Date(2026, 2, 5, 10).toISOString().slice(0, 16) + 'Z',
  );
  const now = new Date('2026-03-05T12:00:00Z');
  const entries = [
    { messageId: 'a', flagged: true, reminderTime: '2026-03-05T11:30Z' },
    { messageId: 'b', flagged: true, reminderTime: '2026-03-05T10:30Z' },
    { messageId: 'c', flagged: false, reminderTime: '2026-03-05T11:50Z' },
    { messageId: 'd', flagged: true, reminderTime: '2026-03-05T12:01Z' },
    { messageId: 'a', flagged: true, reminderTime: '2026-03-05T11:40Z' },
  ];
  assert.deepEqual(
    dueReminders(entries, new Date('2026-03-05T11:35:00Z'), now).map((e) => e.reminderTime),
    ['2026-03-05T11:40Z'],
  );
  assert.deepEqual(
    dueReminders(entries, null, now).map((e) => e.messageId),
    ['a'],
  );
  assert.deepEqual(
    overdueReminders(entries, now).map((e) => e.messageId),
    ['b', 'a'],
  );
});

test('flag requests and the automatic reply form', () => {
  assert.equal(isValidFlagRequest({ action: 'followUp', replyBy: null }), true);
  assert.equal(isValidFlagRequest({ action: null, replyBy: '2026-03-05T10:00:00Z' }), true);
  assert.equal(isValidFlagRequest({ action: null, replyBy: null }), false);
  assert.equal(isValidFlagRequest({ action: 'dance', replyBy: null }), false);
  assert.equal(isValidFlagRequest({ action: 'call', replyBy: '2026-03-05' }), false);
  assert.equal(
    flagRequestOverdue(
      { action: null, replyBy: '2026-03-05T10:00:00Z' },
      new Date('2026-03-05T10:00:00Z'),
    ),
    true,
  );
  assert.deepEqual(
    ['Follow up', 'Répondre à tous', 'pour information', 'Autre chose'].map(flagActionFromText),
    ['followUp', 'replyToAll', 'forYourInformation', 'other'],
  );
  const cases: [Parameters<typeof vacationProblems>[0], string[]][] = [
    [{ enabled: true, message: ' ', days: 7 }, ['message']],
    [{ enabled: false, message: '', startDate: '2026-02-30', days: 7 }, ['dates']],
    [
      { enabled: true, message: 'Absent', startDate: '2026-03-10', endDate: '2026-03-01', days: 0 },
      ['dates', 'days'],
    ],
    [
      {
        enabled: true,
        message: 'Absent',
        startDate: '2026-03-01',
        endDate: '2026-03-10',
        days: 30,
      },
      [],
    ],
    [{ enabled: true, message: 'Absent', days: 2.5 }, ['days']],
  ];
  for (const [form, problems] of cases) assert.deepEqual(vacationProblems(form), problems);
});

test('templates', async () => {
  assert.equal(templateHtml('a < b & c\nd'), 'a &lt; b &amp; c<br>d');
  assert.deepEqual(validateTemplate({ id: 'template_1', name: ' RDV ', bodyText: 'Bonjour\n' }), {
    id: 'template_1',
    name: 'RDV',
    subject: '',
    bodyText: 'Bonjour\n',
    bodyHtml: 'Bonjour<br>',
  });
  const errors: [object, string][] = [
    [{ name: 'n', bodyText: 'b' }, 'Identifiant de modèle requis.'],
    [{ id: 'i', bodyText: 'b' }, 'Nom du modèle requis.'],
    [{ id: 'i', name: 'n', bodyText: '  ' }, 'Corps du modèle requis.'],
  ];
  for (const [input, message] of errors)
    assert.throws(() => validateTemplate(input), { name: 'InvalidMessageTemplateError', message });
  const calls: [string, unknown][] = [];
  const service = templatesService(
    createAgentClient(async (method, params) => {
      calls.push([method, params]);
      return method === 'templateList'
        ? [
            { id: 'template_a', name: 'A', bodyText: 'x' },
            { id: '', name: 'broken' },
          ]
        : null;
    }),
    () => 'template_new',
  );
  assert.deepEqual(
    (await service.list()).map((t) => t.id),
    ['template_a'],
  );
  await service.save({ name: 'N', bodyText: 'T' });
  assert.deepEqual(calls[1], [
    'templateSave',
    { template: { id: 'template_new', name: 'N', subject: '', bodyText: 'T' } },
  ]);
});
