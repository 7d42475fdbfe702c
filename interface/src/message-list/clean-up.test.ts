import assert from 'node:assert/strict';
import { test } from 'node:test';
import { cleanupPlan, normalizeCleanupKeeps } from './clean-up.ts';
import type { MessageSummary } from './summary.ts';

const bodies: Record<string, string> = {
  q: 'Pouvez-vous envoyer le compte rendu ?',
  r: 'Le voici.\n\nLe 2 mars, Anne a écrit :\n> Pouvez-vous envoyer le compte rendu ?',
  u: 'Merci, bien reçu.',
  v: 'Parfait.\n\n> Merci, bien reçu.',
};

test('a message quoted whole by a later reply is removed unless kept', async () => {
  const messages: MessageSummary[] = [
    { id: 'v', messageId: '<v@x>', inReplyTo: '<u@x>', date: '2026-03-04T10:00:00Z', seen: true },
    { id: 'u', messageId: '<u@x>', date: '2026-03-03T10:00:00Z', seen: false },
    { id: 'r', messageId: '<r@x>', inReplyTo: '<q@x>', date: '2026-03-02T10:00:00Z', seen: true },
    { id: 'q', messageId: '<q@x>', date: '2026-03-01T10:00:00Z', seen: true },
  ];
  const read: string[] = [];
  const plan = await cleanupPlan(
    messages,
    normalizeCleanupKeeps(undefined),
    new Set(),
    async (m) => {
      read.push(m.id);
      return { text: bodies[m.id]! };
    },
  );
  assert.deepEqual(plan, ['q']);
  assert.deepEqual(read.sort(), ['q', 'r'], 'the unread message and its reply are not read');
  const keepNothing = normalizeCleanupKeeps({ unread: false });
  assert.deepEqual(
    (
      await cleanupPlan(messages, keepNothing, new Set(), async (m) => ({ text: bodies[m.id]! }))
    ).sort(),
    ['q', 'u'],
  );
  assert.deepEqual(
    await cleanupPlan(messages, keepNothing, new Set(['<q@x>', '<u@x>']), async (m) => ({
      text: bodies[m.id]!,
    })),
    [],
  );
});
