// The AI service through the agent's methods against the test service: the
// messages a completion sends, the one log line, the connection test's
// reasons, exchange records in and out of the vocabulary, deposits that must
// confirm their space, and the sign-in carried by a real headless Chromium
// from the gateway to the agent's one-shot return page.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import type { Browser } from 'playwright-core';
import {
  launchChromium,
  makeTestCA,
  startAiService,
  type RunningAiService,
} from '@voldrane/testkit';
import { assistantMethods } from '../methods/assistant.ts';
import { methodGroups } from '../testing.ts';
import { completionMessages, systemPrompt } from './hestramo.ts';

const KEY = 'cle-api-de-test-0123456789';

test('a completion sends the task prompt, the instructions, then the conversation with the input first', () => {
  assert.deepEqual(
    completionMessages({
      task: 'ask-message',
      instructions: 'Réponds en une phrase.',
      conversation: [
        { role: 'user', content: 'De quoi parle ce courriel ?' },
        { role: 'assistant', content: "D'un rendez-vous." },
        { role: 'outil', content: 'Et la date ?' },
      ],
      input: 'Courriel : RDV le 3 mars.',
    }),
    [
      { role: 'system', content: `${systemPrompt('ask-message')}\n\nRéponds en une phrase.` },
      { role: 'user', content: 'Courriel : RDV le 3 mars.\n\n---\n\nDe quoi parle ce courriel ?' },
      { role: 'assistant', content: "D'un rendez-vous." },
      { role: 'user', content: 'Et la date ?' },
    ],
  );
  assert.match(systemPrompt('autre-tache'), /^Tu es l'assistant du client de messagerie VOLDRANE/);
});

describe('through the methods', () => {
  let service: RunningAiService;
  before(async () => {
    service = await startAiService({ keys: [KEY] });
  });
  after(async () => {
    await service.stop();
  });
  const agent = () => {
    const groups = methodGroups([assistantMethods]);
    const ref = groups.stores.secrets.set(
      JSON.stringify({ endpoint: `${service.endpoint}/v1/`, apiKey: KEY }),
    );
    return { groups, ref };
  };

  test('a completion answers the text and model and logs counts only', async () => {
    const { groups, ref } = agent();
    service.script({ content: 'Résumé : RDV le 3 mars.', model: 'hestramo-m2' });
    const answer = await groups.call('hestramoComplete', {
      configSecretRef: ref,
      request: { task: 'summarize-thread', input: 'RDV le 3 mars, confidentiel.' },
    });
    assert.deepEqual(answer, { output: 'Résumé : RDV le 3 mars.', model: 'hestramo-m2' });
    const sent = JSON.parse(service.requests.at(-1)!.body);
    assert.equal(service.requests.at(-1)!.path, '/v1/chat');
    assert.deepEqual([sent.product, sent.sovereign, sent.stream], ['voldrane', true, false]);
    const [line] = groups.logs.filter((l) => l.startsWith('[hestramo]'));
    assert.match(
      line!,
      /^\[hestramo\] summarize-thread : \d+ ms, 28 caractères envoyés \(0 échanges\) — réussi$/,
    );
    assert.ok(!groups.logs.some((l) => l.includes('confidentiel') || l.includes(KEY)));
  });

  test('the connection test names what went wrong', async () => {
    const { groups, ref } = agent();
    service.script({ status: 403 }, { status: 500 }, { content: 'ok' });
    const reasons = [];
    for (let i = 0; i < 3; i++)
      reasons.push(await groups.call('hestramoTest', { configSecretRef: ref }));
    assert.deepEqual(reasons, [
      { ok: false, reason: 'auth-refused' },
      { ok: false, reason: 'failed' },
      { ok: true },
    ]);
    const closed = groups.stores.secrets.set(
      JSON.stringify({ endpoint: 'http://127.0.0.1:9', apiKey: KEY }),
    );
    assert.deepEqual(await groups.call('hestramoTest', { configSecretRef: closed }), {
      ok: false,
      reason: 'unreachable',
    });
    const outside = groups.stores.secrets.set(
      JSON.stringify({ endpoint: 'http://exemple.fr', apiKey: KEY }),
    );
    await assert.rejects(groups.call('hestramoTest', { configSecretRef: outside }), {
      name: 'HestramoConfigurationError',
    });
  });

  test('exchange records: only the closed vocabulary leaves, and the service must confirm the space', async () => {
    const { groups, ref } = agent();
    const record = {
      v: 1,
      jour: '2026-12-14',
      langue: 'fr',
      source: 'local',
      issue: 'plan',
      actions: ['create-folder', 'move-sender-messages'],
      executees: ['create-folder'],
      longueurQuestion: 42,
    };
    const before = service.requests.length;
    for (const bad of [
      { ...record, actions: ['delete-everything'] },
      { ...record, question: 'le texte de la question' },
      { ...record, longueurQuestion: 2_001 },
    ])
      await assert.rejects(groups.call('hestramoDeposit', { configSecretRef: ref, body: bad }), {
        message: 'Enregistrement d’échange refusé : hors du vocabulaire fermé.',
      });
    assert.equal(service.requests.length, before, 'nothing refused was sent');
    service.depositAnswer('exact');
    assert.equal(
      await groups.call('hestramoDeposit', { configSecretRef: ref, body: record }),
      null,
    );
    service.depositAnswer('other-space');
    await assert.rejects(groups.call('hestramoDeposit', { configSecretRef: ref, body: record }), {
      message: /ne confirme pas l’espace/,
    });
    service.depositAnswer('redirect');
    await assert.rejects(groups.call('hestramoDeposit', { configSecretRef: ref, body: record }), {
      name: 'HestramoHttpError',
      message: 'Le service Hestramo a répondu avec le statut 302.',
    });
  });
});

describe('sign-in through the browser', () => {
  const ca = makeTestCA();
  let service: RunningAiService;
  let browser: Browser;
  before(async () => {
    setDefaultCACertificates([...getCACertificates('default'), ca.cert]);
    service = await startAiService({ keys: [KEY], ca });
    browser = await launchChromium();
  });
  after(async () => {
    await browser.close();
    await service.stop();
    setDefaultCACertificates(getCACertificates('default'));
    ca.remove();
  });

  const signIn = async (endpoint: string) => {
    const context = await browser.newContext({ ignoreHTTPSErrors: true });
    const page = await context.newPage();
    const groups = methodGroups([assistantMethods], {}, {
      oauth: { openBrowser: async (url: string) => void (await page.goto(url)) },
    } as never);
    try {
      return {
        groups,
        answer: await groups.call('hestramoSignIn', {
          endpoint,
          returnPage: { title: 'Connexion <Hestramo>', message: 'Vous pouvez fermer cet onglet.' },
        }),
        page,
      };
    } finally {
      await context.close();
    }
  };

  test('the gateway sends the key back to the one-shot page, which the agent seals', async () => {
    service.signInWith({ key: 'cle-recue-par-le-navigateur-0123' });
    const { groups, answer } = await signIn(`${service.endpoint}/chemin/ignore`);
    const { endpoint, configSecretRef } = answer as { endpoint: string; configSecretRef: string };
    assert.equal(endpoint, service.endpoint);
    assert.deepEqual(JSON.parse(groups.stores.secrets.get(configSecretRef)), {
      endpoint: service.endpoint,
      apiKey: 'cle-recue-par-le-navigateur-0123',
    });
    assert.deepEqual(
      groups.logs.filter((l) => l.startsWith('[hestramo]')),
      [
        '[hestramo] connexion avec le compte CALWEND demandée',
        '[hestramo] connexion réussie, clé scellée',
      ],
    );
    const back = service.requests.find((r) => r.path === '/v1/auth/oidc/login')!;
    assert.ok(back);
  });

  test('an error from the gateway, or an http gateway, ends the sign-in', async () => {
    service.signInWith({ error: 'acces_refuse' });
    await assert.rejects(signIn(service.endpoint), {
      name: 'HestramoSignInAbortedError',
      message: 'Connexion Hestramo non aboutie : acces_refuse.',
    });
    await assert.rejects(signIn('http://127.0.0.1:9'), {
      message: 'Passerelle Hestramo refusée : https uniquement.',
    });
  });
});
