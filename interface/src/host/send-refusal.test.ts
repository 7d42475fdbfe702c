// A refused send worded from its details, in the French catalogue: the
// server's code first, then what it refused and what to do.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fr } from '../i18n/fr/index.ts';
import { AgentCallError, agentErrorText } from './agent-caller.ts';

const t = (key: string, params: Record<string, string> = {}) =>
  (fr[key] ?? key).replace(/\{(\w+)\}/g, (whole, name: string) => params[name] ?? whole);

test('a refused send is worded by the step it came at and the class of its code', () => {
  const cases: [Record<string, string | number>, string][] = [
    [
      { code: 550, status: '5.1.1', step: 'recipient', recipients: 'inconnu@hopital.test' },
      "550 5.1.1 : destinataire refusé par le serveur (inconnu@hopital.test). Le message n'est pas parti : corrigez l'adresse, puis envoyez-le de nouveau.",
    ],
    [
      { code: 550, step: 'recipient' },
      "550 : destinataire refusé par le serveur. Le message n'est pas parti : vérifiez les adresses, puis envoyez-le de nouveau.",
    ],
    [
      { code: 552, step: 'recipient', recipients: 'plein@hopital.test' },
      "552 : la boîte du destinataire est pleine. Le message n'est pas parti : réessayez plus tard ou prévenez-le autrement.",
    ],
    [
      { code: 553, status: '5.7.1', step: 'sender' },
      "553 5.7.1 : adresse d'expéditeur refusée par le serveur. Le message n'est pas parti : vérifiez l'adresse d'envoi du compte.",
    ],
    [
      { code: 554, step: 'message' },
      "554 : message refusé par le serveur. Le message n'est pas parti.",
    ],
    [
      { code: 552, step: 'message' },
      "552 : message trop volumineux pour le serveur. Le message n'est pas parti : allégez les pièces jointes.",
    ],
    [
      { code: 451, status: '4.7.1', step: 'recipient', recipients: 'a@b.test' },
      "451 4.7.1 : refus temporaire du serveur. Le message n'est pas parti : réessayez plus tard.",
    ],
    [{}, "Envoi refusé par le serveur d'envoi : le message n'est pas parti."],
  ];
  for (const [details, said] of cases)
    assert.equal(
      agentErrorText(new AgentCallError('send-refused', 'RecipientsRefused: …', details), t),
      said,
      JSON.stringify(details),
    );
});
