import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fasterThanLinear, repeated } from '@voldrane/testkit';
import { createCopilot, type CopilotMessage } from './copilot.ts';
import { REMOTE_PROVIDER, type AiClient } from './ai-client.ts';
import { localPhishing, localTriage } from './local-checks.ts';

test('triage sorts by the word lists and headers; a category the user chose wins', () => {
  const cases: [CopilotMessage, string, number][] = [
    [
      {
        from: 'Dr Lemoine <lemoine@clinique.test>',
        subject: 'Patient de jeudi',
        body: 'Pouvez-vous le revoir ?',
      },
      'primary',
      0,
    ],
    [
      {
        from: 'Boutique <news@boutique.test>',
        subject: 'Soldes : -50 % sur tout',
        body: '<p>Offre promo, coupon inside</p>',
        signals: ['list', 'unsubscribe'],
      },
      'promotions',
      0.5,
    ],
    [
      {
        from: 'no-reply@banque.test',
        subject: 'Votre facture est disponible',
        body: 'Paiement reçu, commande 42.',
      },
      'transactions',
      0.5,
    ],
  ];
  for (const [message, category, confidence] of cases) {
    const got = localTriage(message, {});
    assert.equal(got.category, category, message.subject);
    assert.equal(got.confidence, confidence, message.subject);
  }
  const chosen = localTriage(cases[1]![0], { 'news@boutique.test': 'primary' });
  assert.deepEqual(chosen, {
    category: 'primary',
    confidence: 1,
    signals: ['user:sender'],
    important: true,
  });
});

test('phishing: deceptive links with pressure, or a look-alike sender, are suspicious unless declared legitimate', () => {
  const deceptive =
    '<p>Votre compte suspendu sous 24 h.</p><a href="https://secure-login.example.net/x">https://www.mabanque.fr</a>';
  const cases: [CopilotMessage, string, string[]][] = [
    [
      { from: 'Banque <alerte@mabanque.fr>', subject: 'Alerte', body: deceptive },
      'suspicious',
      ['deceptive-link', 'urgency-language'],
    ],
    // A deceptive link alone is only a hint.
    [
      {
        from: 'Banque <alerte@mabanque.fr>',
        subject: 'Lien',
        body: '<a href="https://a.example.net/">https://www.mabanque.fr</a>',
      },
      'safe',
      [],
    ],
    [
      { from: 'Banque <alerte@mаbanque.fr>', subject: 'Bonjour', body: 'Rien de pressant.' },
      'suspicious',
      ['lookalike-domain'],
    ],
    [
      {
        from: 'Labo <labo@analyses.test>',
        subject: 'Bilan',
        body: 'Vos résultats sont prêts, merci.',
      },
      'safe',
      [],
    ],
  ];
  for (const [message, verdict, reasons] of cases)
    assert.deepEqual(localPhishing(message, []), { verdict, reasons }, message.subject);
  assert.deepEqual(localPhishing(cases[0]![0], ['ALERTE@mabanque.fr']), {
    verdict: 'safe',
    reasons: [],
  });
});

test('the copilot answers triage and phishing locally, even with consent and a service', async () => {
  const asked: string[] = [];
  const ai: AiClient = {
    complete: async (r: { task: string }) => (asked.push(r.task), { output: '{}' }),
    assist: async (r: { task: string }) => (asked.push(r.task), { output: '{}' }),
    deposit: async () => undefined,
  } as unknown as AiClient;
  const copilot = createCopilot({
    ai,
    consent: true,
    remote: REMOTE_PROVIDER,
    lists: () => ({ senderCategories: {}, legitimateSenders: ['alerte@mabanque.fr'] }),
  });
  const message = {
    from: 'alerte@mabanque.fr',
    subject: 'Alerte',
    body: 'compte suspendu, mot de passe requis',
  };
  assert.deepEqual(await copilot.assessPhishing(message), { verdict: 'safe', reasons: [] });
  assert.equal((await copilot.triage(message)).category, 'updates');
  assert.deepEqual(asked, []);
});

test('the local checks cost time linear in the body, whatever tags it leaves open', () => {
  const cases = [
    ['runs of "<"', repeated('<')],
    ['tags never closed', repeated('<a ')],
    ['tags never closed after a tag', (n: number) => `<p>${repeated('<b ')(n)}`],
  ] as const;
  const message = (body: string) => ({ from: 'a@exemple.test', subject: 'Objet', body });
  const checks = (body: string) => {
    localTriage(message(body), {});
    localPhishing(message(body), []);
  };
  assert.deepEqual(fasterThanLinear(checks, cases), []);
});
