import assert from 'node:assert/strict';
import { test } from 'node:test';
import { AgentService } from '@voldrane/pravelon-service';
import { openTestStore } from '@voldrane/pravelon-service/test-store';
import { createAgentServer } from './server.ts';

const day = 86_400_000;

test('a request that comes while the review is being built is answered before the review', async () => {
  const t = openTestStore({ plaintext: true });
  // Enough mail for the build to take several slices.
  for (let i = 0; i < 450; i++)
    t.add({
      id: `<resultat-${i}@bio.test>`,
      from: { address: `labo${i % 9}@bio.test`, kind: 'email' },
      subject: `Résultats ${i}`,
      bodyText: `Glycémie à jeun : 1,${10 + (i % 80)} g/l.\nConclusion : ${i % 5 === 0 ? 'à recontrôler' : 'normale'}.`,
      date: new Date(Date.now() - (i % 20) * day).toISOString(),
    });
  // The build's first pause between slices holds until the health answer is in.
  let paused!: () => void;
  const pausedOnce = new Promise<void>((resolve) => (paused = resolve));
  let release!: () => void;
  const released = new Promise<void>((resolve) => (release = resolve));
  let pauses = 0;
  const service = new AgentService(t.store, {
    journal: () => {},
    reviewPause: async () => {
      pauses++;
      if (pauses === 1) {
        paused();
        await released;
      }
      await new Promise((resolve) => setImmediate(resolve));
    },
  });
  const api = await createAgentServer({ service, token: 'admin-token', journal: () => {} });
  const get = (path: string) =>
    fetch(`${api.url}${path}`, { headers: { authorization: 'Bearer admin-token' } });
  try {
    const order: string[] = [];
    const review = get(`/api/review?account=${encodeURIComponent(t.accountId)}`).then(
      async (res) => {
        order.push('review');
        return { status: res.status, body: (await res.json()) as { items: unknown[] } };
      },
    );
    await Promise.race([
      pausedOnce,
      review.then(() => {
        throw new Error('the review was answered whole, never pausing between slices');
      }),
    ]);
    const health = await get('/api/health');
    order.push('health');
    assert.equal(health.status, 200);
    assert.deepEqual(order, ['health'], 'the health call is answered while the review is built');
    release();
    const built = await review;
    assert.equal(built.status, 200);
    assert.deepEqual(order, ['health', 'review']);
    assert.ok(pauses > 2, `the review was built in several slices (${pauses} pauses)`);
    const afresh = new AgentService(t.store, { journal: () => {} }).review(t.accountId);
    assert.deepEqual(
      built.body.items,
      JSON.parse(JSON.stringify(afresh)),
      'the review built in slices is the one built at once',
    );
  } finally {
    release();
    await api.close();
    t.close();
  }
});
