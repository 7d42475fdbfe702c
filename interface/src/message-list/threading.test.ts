import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildThreads, normalizedSubject } from './threading.ts';
import type { MessageSummary } from './summary.ts';

test('reply and forward prefixes of many languages are taken off repeatedly', () => {
  const cases: [string, string][] = [
    ['Re: Tr: Bilan', 'bilan'],
    ['RE[2]: Fwd: AW: WG: Résultats', 'résultats'],
    ['Rép : Bilan sanguin', 'bilan sanguin'],
    ['ΑΠ: σχετ: Θέμα', 'θέμα'],
    ['Отг: Пересл: Тема', 'тема'],
    ['SV(12): VS: Ärende', 'ärende'],
    ['Réunion', 'réunion'],
    ['Re:', ''],
    ['Rerun: tests', 'rerun: tests'],
    ['Re[123]: trop de chiffres', 're[123]: trop de chiffres'],
  ];
  for (const [subject, expected] of cases)
    assert.equal(normalizedSubject(subject), expected, subject);
});

const m = (id: string, minute: number, extra: Partial<MessageSummary> = {}): MessageSummary => ({
  id,
  date: new Date(Date.UTC(2026, 0, 1, 10, minute)).toISOString(),
  seen: true,
  ...extra,
});

test('conversations by headers, then by subject; an empty subject stays alone', () => {
  const messages = [
    m('reply', 5, {
      messageId: '<r@x>',
      inReplyTo: '<absent@x>',
      references: '<a@x> <absent@x>',
      subject: 'Autre chose',
    }),
    m('orig', 1, { messageId: '<a@x>', subject: 'Question' }),
    m('bilan2', 4, { subject: 'Re: Tr: Bilan', seen: false }),
    m('bilan1', 2, { subject: 'bilan', flagged: true }),
    m('empty1', 3, { subject: '' }),
    m('empty2', 6, { subject: 'RE: ' }),
  ];
  const threads = buildThreads(messages);
  const groups = threads.map((t) => t.messageIds);
  assert.deepEqual(groups, [['empty2'], ['orig', 'reply'], ['bilan1', 'bilan2'], ['empty1']]);
  const bilan = threads[2]!;
  assert.equal(bilan.id, 'bilan1');
  assert.equal(bilan.subject, 'bilan');
  assert.equal(bilan.unreadCount, 1);
  assert.equal(bilan.hasFlagged, true);
});

test('a message linked by headers does not also join by subject', () => {
  const threads = buildThreads([
    m('a', 1, { messageId: '<a@x>', subject: 'Dossier' }),
    m('b', 2, { inReplyTo: '<a@x>', subject: 'Re: Dossier' }),
    m('c', 3, { subject: 'Dossier' }),
  ]);
  assert.deepEqual(
    threads.map((t) => t.messageIds),
    [['c'], ['a', 'b']],
  );
});
