import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  buildDigest,
  type Citation,
  type Digest,
  type DigestPoint,
  type SummaryLine,
  type SummarySentence,
} from '@voldrane/pravelon-core';
import { Folders } from '@voldrane/pravelon-store';
import { AgentService } from './agent-service.ts';
import type { FentrumCoupling } from './couplings.ts';
import { mergeSummaryPoints, type SummaryPoint } from './summaries.ts';
import { openTestStore } from './test-store.ts';

const day = 86_400_000;

function summaryEngine(
  answer: (lines: readonly SummaryLine[]) => Promise<readonly SummarySentence[] | undefined>,
) {
  const calls: number[] = [];
  return {
    calls,
    engine: {
      engine: 'Hestramo',
      location: 'remote' as const,
      operator: 'vendor' as const,
      summarize: async (lines: readonly SummaryLine[]) => {
        calls.push(lines.length);
        return answer(lines);
      },
    },
  };
}

test('the review is served from its cache until the store changes', () => {
  const t = openTestStore();
  try {
    t.add({ id: '<a@bio.test>', bodyText: 'Glycémie à jeun : 1,32 g/l, à recontrôler.' });
    const service = new AgentService(t.store, { journal: () => {} });
    const first = service.review(t.accountId);
    assert.equal(first.length, 1);
    assert.equal(service.review(t.accountId)[0], first[0], 'same object: from the cache');
    t.add({
      id: '<b@bio.test>',
      bodyText: 'Créatinine : 9 mg/l, normale.',
      from: { address: 'autre@labo.test', kind: 'email' },
    });
    assert.equal(service.warmReviews(t.accountId), 1, 'warming recomputes what is out of date');
    assert.equal(service.warmReviews(t.accountId), 0, 'and only that');
    assert.equal(service.review(t.accountId).length, 2, 'a write makes it recompute');
  } finally {
    t.close();
  }
});

test('a digest the guard refuses is withheld and journalled with store keys only', () => {
  const t = openTestStore();
  try {
    const key = t.add({ id: '<a@bio.test>', bodyText: 'Kaliémie 4,1 mmol/l.' });
    t.add({
      id: '<b@bio.test>',
      bodyText: 'Natrémie 140 mmol/l.',
      from: { address: 'b@labo.test', kind: 'email' },
    });
    const lines: string[] = [];
    const forged = (
      group: Parameters<typeof buildDigest>[0],
      options: Parameters<typeof buildDigest>[1],
    ): Digest => {
      const digest = buildDigest(group, options);
      if (!group.messages.some((m) => m.id === '<a@bio.test>')) return digest;
      const bad: DigestPoint = { ...digest.points[0]!, text: 'Kaliémie 6,9 mmol/l.' };
      return { ...digest, points: [bad] };
    };
    const service = new AgentService(t.store, {
      digestBuilder: forged,
      journal: (l) => lines.push(l),
    });
    let excluded = -1;
    const items = service.review(t.accountId, {}, (n) => (excluded = n));
    assert.equal(items.length, 1);
    assert.equal(excluded, 1);
    assert.equal(lines.length, 1);
    assert.equal(
      lines[0],
      `[pravelon] entrée écartée par le garde-fou d'ancrage : unsourced-value — point 0 (ligne(s) ${key})`,
    );
    assert.doesNotMatch(lines[0]!, /6,9|Kaliémie|bio\.test/);
  } finally {
    t.close();
  }
});

test('acknowledging deposits the sources in the background, except when deleted', async () => {
  const t = openTestStore();
  try {
    const key = t.add({ id: '<a@bio.test>', bodyText: 'Glycémie 1,1 g/l.' });
    t.add({
      id: '<b@bio.test>',
      bodyText: 'TSH 2,1 mUI/l.',
      from: { address: 'b@labo.test', kind: 'email' },
    });
    const deposits: (readonly string[])[] = [];
    const fentrum: FentrumCoupling = {
      depositMessages: async (_a, keys) => {
        deposits.push(keys);
        return { deposited: keys.length, pending: 0, denied: 0 };
      },
      related: async () => ({ documents: [] }),
    };
    const service = new AgentService(t.store, { fentrum, journal: () => {} });
    const [one, two] = service.review(t.accountId);
    const glycemia = [one!, two!].find((i) => i.digest.sources[0]!.messageId === '<a@bio.test>')!;
    const other = [one!, two!].find((i) => i !== glycemia)!;
    assert.ok(service.acknowledge(t.accountId, other.digest.key, 'deleted'));
    assert.ok(service.acknowledge(t.accountId, glycemia.digest.key, 'kept'));
    await new Promise((r) => setImmediate(r));
    assert.deepEqual(deposits, [[key]]);
    assert.equal(service.acknowledge(t.accountId, 'inconnu', 'kept'), null);
    assert.equal(service.review(t.accountId).length, 0);
  } finally {
    t.close();
  }
});

test('accounts bound reads and moves; the trash is left out of the review', () => {
  const t = openTestStore();
  try {
    const key = t.add({ id: '<a@bio.test>', bodyText: 'Hémoglobine 13 g/dl.' });
    const service = new AgentService(t.store, { journal: () => {} });
    const otherAccount = service.repo.accounts.upsertAccount({
      address: 'x@y.test',
      label: 'X',
      protocol: 'imap',
      channel: 'mail',
    });
    const foreign = new Folders(t.store).upsertFolder({
      accountId: otherAccount.id,
      path: 'INBOX',
      name: 'INBOX',
      role: 'inbox',
    });
    assert.throws(() => service.move(key, foreign.id), {
      code: 'introuvable',
      message: `dossier hors compte : ${foreign.id}`,
    });
    assert.equal(service.message('<a@bio.test>', t.accountId)?.id, key);
    assert.equal(service.message('<a@bio.test>', otherAccount.id), null);
    service.delete(key);
    assert.equal(service.message(key)?.folderId, t.trash.id);
    assert.equal(service.review(t.accountId).length, 0);
    assert.throws(() => service.purgeAccount('absent'), {
      code: 'compte-inconnu',
      message: 'compte inconnu : absent',
    });
  } finally {
    t.close();
  }
});

test('provisioned domains are declared once, and never over the user', () => {
  const t = openTestStore();
  try {
    const service = new AgentService(t.store);
    assert.equal(service.declareProvisionedDomains(t.accountId, []), false);
    assert.equal(service.declareProvisionedDomains(t.accountId, ['cardiologie', 'biologie']), true);
    assert.deepEqual(service.settingsOf(t.accountId).effective.domains, [
      'cardiologie',
      'biologie',
    ]);
    service.setSetting('domains', 'pediatrie', t.accountId);
    assert.equal(service.declareProvisionedDomains(t.accountId, ['autre']), false);
    assert.deepEqual(service.settingsOf(t.accountId).effective.domains, ['pediatrie']);
  } finally {
    t.close();
  }
});

test('an unconfirmed kind suggestion is refused and journalled; a confirmed one applies', () => {
  const t = openTestStore();
  try {
    const key = t.add({ id: '<a@bio.test>', bodyText: 'Bonjour, voici le document.' });
    const service = new AgentService(t.store);
    assert.throws(
      () => service.applyKindSuggestion(key, 'facture', { confirmed: false, author: 'dr' }),
      {
        message: 'suggestion non appliquée : confirmation humaine requise',
      },
    );
    service.applyKindSuggestion(key, 'facture', { confirmed: true, author: 'dr' });
    assert.equal(service.classify(key)?.kind, 'facture');
    assert.deepEqual(
      service.aiActions(t.accountId).map((a) => [a.outcome, a.messageId, a.proposed]),
      [
        ['refused-unconfirmed', key, 'facture'],
        ['applied', key, 'facture'],
      ],
    );
    assert.equal(
      service.applyKindSuggestion('absent', 'facture', { confirmed: true, author: 'dr' }),
      null,
    );
  } finally {
    t.close();
  }
});

test('no summary is sent on a consent the user never declared', async () => {
  const t = openTestStore();
  try {
    t.add({ id: '<a@bio.test>', bodyText: 'Conclusion : examen normal.' });
    const { engine, calls } = summaryEngine(async () => [
      { text: 'Examen normal.', importance: 2, cites: [0] },
    ]);
    const service = new AgentService(t.store, { hestramo: { summarize: engine } });
    assert.equal((await service.summarizePending(t.accountId)).summarized, 0);
    assert.equal(service.summaryHealth(t.accountId), null);
    service.setSetting('summaryConsent', 'false', t.accountId);
    assert.equal((await service.summarizePending(t.accountId)).summarized, 0);
    assert.deepEqual(calls, []);
    service.setSetting('summaryConsent', 'true', t.accountId);
    const done = await service.summarizePending(t.accountId);
    assert.equal(done.summarized, 1);
    assert.equal(calls.length, 1);
    const entry = service.review(t.accountId)[0]!;
    assert.equal(entry.summary?.[0]?.citations[0]?.quote, 'Conclusion : examen normal.');
    assert.equal(entry.summaryPending, undefined);
    assert.deepEqual(service.summaryHealth(t.accountId)?.problem, null);
  } finally {
    t.close();
  }
});

test('summary failures: a 504 parks the message after three equal failures, a 502 pauses all and doubles', async () => {
  const t = openTestStore();
  try {
    t.add({ id: '<a@bio.test>', bodyText: 'Conclusion : examen à recontrôler.' });
    let clock = Date.parse('2026-03-02T08:00:00Z');
    let status = 504;
    const { engine, calls } = summaryEngine(async () => {
      throw Object.assign(new Error(`Hestramo (Hestramo) a répondu ${status} Gateway`), {
        stage: 'hub',
        status,
        ms: 12,
      });
    });
    const service = new AgentService(t.store, {
      hestramo: { summarize: engine },
      now: () => new Date(clock),
    });
    t.add({
      id: '<b@bio.test>',
      bodyText: 'Conclusion : normal.',
      date: new Date(clock).toISOString(),
    });
    service.setSetting('summaryConsent', 'true', t.accountId);
    const passes = [];
    for (let i = 0; i < 3; i++) passes.push(await service.summarizePending(t.accountId));
    assert.deepEqual(passes[0]!.attempts[0], { stage: 'hub 504', ms: 12 });
    assert.deepEqual(passes[2]!.parked, { 'HTTP 504': 2 });
    assert.equal(
      (await service.summarizePending(t.accountId)).failed,
      0,
      'parked: never sent again',
    );
    assert.equal(service.review(t.accountId)[0]!.summaryPending?.cause, 'HTTP 504');

    t.add({
      id: '<c@bio.test>',
      bodyText: 'Conclusion : bilan à refaire.',
      date: new Date(clock).toISOString(),
    });
    status = 502;
    const sent = calls.length;
    const paused = await service.summarizePending(t.accountId);
    assert.equal(paused.failed, 1, 'the pass stops at the first 502');
    assert.equal(service.summaryPauseUntil() - clock, 300_000);
    assert.equal((await service.summarizePending(t.accountId)).failed, 0, 'paused');
    clock += 300_001;
    await service.summarizePending(t.accountId);
    assert.equal(service.summaryPauseUntil() - clock, 600_000);
    for (let i = 0; i < 6; i++) {
      clock = service.summaryPauseUntil() + 1;
      await service.summarizePending(t.accountId);
    }
    assert.equal(service.summaryPauseUntil() - clock, 3_600_000, 'never beyond the hour');
    assert.equal(calls.length, sent + 8);
  } finally {
    t.close();
  }
});

test('repeated sentences merge with both citations and the best score; two about one message stay apart', () => {
  const cite = (messageId: string, start: number): Citation => ({
    messageId,
    quote: 'x',
    span: { start, end: start + 1 },
  });
  const point = (text: string, score: number, ...citations: Citation[]): SummaryPoint => ({
    kind: 'fact',
    text,
    date: '2026-03-01',
    score,
    provenance: 'body',
    citations,
  });
  const merged = mergeSummaryPoints([
    point('Bilan normal.', 2, cite('m1', 0)),
    point('bilan   NORMAL.', 5, cite('m2', 3)),
    point('Autre chose.', 1, cite('m1', 5)),
    point('Autre chose.', 1, cite('m1', 9)),
  ]);
  assert.equal(merged.length, 3);
  assert.equal(merged[0]!.score, 5);
  assert.deepEqual(
    merged[0]!.citations.map((c) => c.messageId),
    ['m1', 'm2'],
  );
});

test('the chat and kind suggestions wait for a posed consent; an action not offered is dropped', async () => {
  const t = openTestStore();
  try {
    const key = t.add({ id: '<a@bio.test>', bodyText: 'Bonjour, voici le document.' });
    const asked: string[] = [];
    const remote = { engine: 'Hestramo', location: 'remote' as const, operator: 'vendor' as const };
    const service = new AgentService(t.store, {
      hestramo: {
        assistantChat: {
          ...remote,
          chat: async () => (asked.push('chat'), { text: 'Oui.', command: 'tout-effacer' }),
        },
        kindSuggest: { ...remote, suggestKind: async () => (asked.push('kind'), 'facture') },
      },
    });
    const turns = [{ role: 'user' as const, content: 'Que dit le laboratoire ?' }];
    assert.equal(await service.assistantChat(t.accountId, turns), null);
    assert.equal(await service.suggestKind(key), null);
    assert.deepEqual(asked, [], 'the store default is no consent');
    service.setSetting('summaryConsent', 'true', t.accountId);
    assert.deepEqual(
      await service.assistantChat(t.accountId, turns, [{ id: 'ouvrir', title: 'Ouvrir' }]),
      { text: 'Oui.' },
    );
    assert.equal(await service.suggestKind(key), 'facture');
    service.setSetting('clientStatus', 'isolated', t.accountId);
    assert.equal(await service.assistantChat(t.accountId, turns), null);
  } finally {
    t.close();
  }
});

test('grouped by patient file, mail that attaches to no one is reviewed by sender, never left out', () => {
  const t = openTestStore();
  try {
    t.add({ id: '<a@bio.test>', bodyText: 'TESTE Alpha P-1042\nGlycémie 1,1 g/l.' });
    t.add({ id: '<b@bio.test>', bodyText: 'Dossier P-1042\nTESTE Alpha\nTSH 2,1 mUI/l.' });
    const lost = t.add({
      id: '<c@bio.test>',
      bodyText: 'Résultats du jour : normaux.',
      from: { address: 'autre@labo.test', kind: 'email' },
    });
    const service = new AgentService(t.store, { journal: () => {} });
    const items = service.review(t.accountId, { by: 'entity' });
    assert.deepEqual(items.map((i) => [i.digest.kind, i.digest.messageCount]).sort(), [
      ['entity', 2],
      ['sender', 1],
    ]);
    const bySender = items.find((i) => i.digest.kind === 'sender')!;
    assert.ok(bySender.attention.reasons.some((r) => r.code === 'unresolved'));
    assert.deepEqual(service.unresolved(t.accountId), [
      {
        messageId: lost,
        subject: 'Résultats',
        date: service.message(lost)!.date,
        reasonCode: 'none',
      },
    ]);
    assert.ok(
      service.acknowledge(t.accountId, bySender.digest.key, 'acknowledged', { by: 'entity' }),
    );
    assert.equal(service.review(t.accountId, { by: 'entity' }).length, 1);
  } finally {
    t.close();
  }
});
