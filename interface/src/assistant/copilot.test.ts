import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fasterThanLinear, repeated } from '@voldrane/testkit';
import {
  AiSovereigntyError,
  createAiClient,
  HestramoConsentRequiredError,
  NOT_CONNECTED,
  REMOTE_PROVIDER,
  type AiRequest,
} from './ai-client.ts';
import {
  createCopilot,
  GROUNDING,
  localParseSearch,
  localSummary,
  messageText,
  runTasklet,
  type CopilotMessage,
} from './copilot.ts';

/** An AI client whose agent answers `outputs` in turn and keeps the requests. */
function scripted(...outputs: string[]) {
  const requests: AiRequest[] = [];
  const ai = createAiClient(
    {
      hestramoComplete: async ({ request }) => {
        requests.push(request);
        return { output: outputs.shift() ?? '' };
      },
      hestramoDeposit: async () => null,
    },
    async () => ({ enabled: true, configSecretRef: 'ref', captureExchanges: true }),
  );
  return { ai, requests };
}

const thread: CopilotMessage[] = [
  {
    id: 'm1',
    from: 'Dr Roux <roux@clinique.test>',
    date: '2026-12-01',
    subject: 'Réunion de service',
    body: '<p>Bonjour.</p> Pouvez-vous envoyer le planning avant le 10 ? Le reste suit. Merci',
  },
];

test('a provider outside the EU, or one that trains on data, cannot be built', () => {
  for (const provider of [
    { ...REMOTE_PROVIDER, residency: 'non-eu' as const },
    { ...REMOTE_PROVIDER, trainsOnData: true },
  ]) {
    const { ai } = scripted();
    assert.throws(
      () => createCopilot({ ai, consent: true, remote: provider }),
      (e: unknown) => e instanceof AiSovereigntyError && /Règle n°1 VOLDRANE/.test(e.message),
    );
  }
});

test('without consent, summaries and searches stay local and drafting answers nothing', async () => {
  const { ai, requests } = scripted();
  const copilot = createCopilot({
    ai,
    consent: false,
    remote: REMOTE_PROVIDER,
    now: () => new Date('2026-12-14T12:00:00Z'),
  });
  const summary = await copilot.summarize(thread);
  assert.equal(summary.headline, 'Réunion de service');
  assert.equal(summary.bullets[0], 'Pouvez-vous envoyer le planning avant le 10 ?');
  assert.deepEqual(await copilot.parseSearch('mails de roux@clinique.test non lus cette semaine'), {
    from: 'roux@clinique.test',
    unreadOnly: true,
    since: '2026-12-07T12:00:00.000Z',
  });
  assert.equal(await copilot.draft({ thread, instruction: 'accepte' }), null);
  assert.deepEqual(requests, []);
  await assert.rejects(ai.assist({ task: 't', input: '' }, false), HestramoConsentRequiredError);
});

test('with consent, the remote summary is grounded and read from JSON', async () => {
  const { ai, requests } = scripted(
    '```json\n{"headline":"Planning attendu","bullets":["avant le 10",3]}\n```',
  );
  const copilot = createCopilot({ ai, consent: true, remote: REMOTE_PROVIDER });
  assert.deepEqual(await copilot.summarize(thread), {
    headline: 'Planning attendu',
    bullets: ['avant le 10'],
  });
  assert.equal(requests[0]!.task, 'summarize-thread');
  assert.ok(requests[0]!.instructions!.startsWith(GROUNDING));
  assert.equal(
    requests[0]!.input,
    'De: Dr Roux <roux@clinique.test> (2026-12-01)\nObjet: Réunion de service\nBonjour. Pouvez-vous envoyer le planning avant le 10 ? Le reste suit. Merci',
  );
});

test('tasklet steps naming unlisted folders or messages are dropped; the rest run in order', async () => {
  const { ai, requests } = scripted(
    JSON.stringify({
      summary: 'Ranger',
      steps: [
        { kind: 'move', messageId: 'm1', destFolderId: 'f-archive' },
        { kind: 'move', messageId: 'm1', destFolderId: 'f-inventé' },
        { kind: 'setRead', messageId: 'm9', seen: true },
        { kind: 'setFlag', messageId: 'm1', flagged: true },
        { kind: 'draftReply', messageId: 'm1', instruction: 'remercier' },
      ],
    }),
  );
  const copilot = createCopilot({ ai, consent: true, remote: REMOTE_PROVIDER });
  const plan = await copilot.planTasklet({
    instruction: 'range ce fil',
    messages: thread.map((m) => ({ ...m, folderId: 'INBOX' })),
    folders: [{ id: 'f-archive', name: 'Archives', specialUse: 'archive' }],
  });
  assert.deepEqual(
    plan?.steps.map((s) => s.kind),
    ['move', 'setFlag', 'draftReply'],
  );
  // One line per message and per folder, the free texts between double quotes.
  assert.equal(
    requests[0]!.input,
    'Messages disponibles :\nid=m1 dossier=INBOX de="Dr Roux <roux@clinique.test>" objet="Réunion de service" extrait="<p>Bonjour.</p> Pouvez-vous envoyer le planning avant le 10 ? Le reste suit. Merci"\n\nDossiers disponibles :\nid=f-archive nom="Archives" usage=archive',
  );
  const results = await runTasklet(plan!.steps, {
    move: async () => undefined,
    setFlag: async () => {
      throw new Error('serveur injoignable');
    },
  });
  assert.deepEqual(results, [
    { status: 'applied' },
    { status: 'failed', error: 'serveur injoignable' },
    { status: 'requiresHost' },
  ]);
  assert.deepEqual(await runTasklet([{ kind: 'delete', messageId: 'm1' }], {}), [
    { status: 'unsupported' },
  ]);
});

test('without a configured service every request fails with the not-connected text', async () => {
  const ai = createAiClient(null, async () => ({
    enabled: true,
    configSecretRef: 'ref',
    captureExchanges: true,
  }));
  await assert.rejects(ai.complete({ task: 't', input: '' }), { message: NOT_CONNECTED });
  assert.equal(localSummary([]).headline, '');
  assert.deepEqual(localParseSearch('pièce jointe objet devis', new Date()), {
    subject: 'devis',
    hasAttachments: true,
  });
});

test('the text of a message and its local summary cost time linear in its body', () => {
  const cases = [
    ['runs of "<"', repeated('<')],
    ['tags never closed after a tag', (n: number) => `<p>${repeated('<b ')(n)}`],
  ] as const;
  const read = (body: string) => {
    const message = { from: 'a@exemple.test', subject: 'Objet', body };
    messageText(message);
    localSummary([message]);
  };
  assert.deepEqual(fasterThanLinear(read, cases), []);
});
