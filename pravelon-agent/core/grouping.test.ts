import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  collectGroupsInSteps,
  compareMessageDates,
  groupBySender,
  normalizeMessage,
  participantLabel,
  type NormalizedMessage,
} from './index.ts';

function message(i: number, date: string): NormalizedMessage {
  return normalizeMessage(
    {
      id: `m${i}`,
      channel: 'mail',
      from: { address: `labo${i % 5}@exemple.fr`, kind: 'email', name: `Labo ${i % 5}` },
      to: [],
      date,
      bodyText: `Résultat ${i}`,
      attachments: [],
    },
    { language: 'fr' },
  );
}

// Dates out of order, repeated, and some that do not parse (compared as text).
const messages = Array.from({ length: 60 }, (_, i) =>
  message(
    i,
    i % 11 === 0
      ? ['hier', '', 'lundi'][i % 3]!
      : `2026-03-${String(1 + ((i * 7) % 28)).padStart(2, '0')}T0${i % 3}:00:00Z`,
  ),
);

test('grouping in steps hands back after each step and groups as a plain stable sort by date would', () => {
  // Reference: each sender's messages, in the order of the input, sorted by the comparator that parses at each comparison.
  const expected = new Map<string, string[]>();
  for (const m of messages) {
    const key = `mail:${m.from.address}`;
    expected.set(key, [...(expected.get(key) ?? []), m.id]);
  }
  const byId = new Map(messages.map((m) => [m.id, m]));
  for (const [key, ids] of expected)
    expected.set(
      key,
      ids
        .map((id) => byId.get(id)!)
        .sort(compareMessageDates)
        .map((m) => m.id),
    );
  for (const step of [1, 7, 25, Infinity]) {
    let keyed = 0;
    let most = 0;
    let pauses = 0;
    const steps = collectGroupsInSteps(
      'sender',
      messages,
      (m) => {
        keyed++;
        return { key: `mail:${m.from.address}`, label: participantLabel(m.from) };
      },
      step,
    );
    let done: ReturnType<typeof steps.next>;
    while (!(done = steps.next()).done) {
      most = Math.max(most, keyed);
      keyed = 0;
      pauses++;
    }
    most = Math.max(most, keyed);
    const groups = done.value;
    assert.deepEqual(
      groups.map((g) => [g.key, g.messages.map((m) => m.id)]),
      [...expected],
      `step ${step}`,
    );
    assert.ok(most <= step, `step ${step}: ${most} messages keyed without handing back`);
    if (step < messages.length)
      assert.ok(pauses >= messages.length / step, `step ${step}: ${pauses} pauses`);
    assert.deepEqual(groups, groupBySender(messages), `step ${step}: as grouping at once`);
  }
});
