import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { AgentErrorKind } from '@voldrane/contract/agent-error-kinds';
import { AgentCallError } from '../host/agent-caller.ts';
import { classifyConnectionError, testMessageKey } from './connection-test.ts';
import { createAccountRegistry, restoreRegistry } from './registry.ts';
import {
  normaliseEwsUrl,
  validateImapAccount,
  validateMssanteAccount,
  type ImapAccount,
  type MssanteAccount,
} from './records.ts';
import { chooserProviders, findMssanteOperator } from './providers.ts';
import {
  checkImapTlsPolicy,
  checkMssanteTlsPolicy,
  portAfterProtocolSwitch,
} from './tls-policy.ts';

const tls = (mode: string) => ({ mode, minVersion: 'TLS1.2' as const, rejectUnauthorized: true });
const ends = (imapPort: number, smtpPort: number) => ({
  imapHost: 'imap.example.fr',
  imapPort,
  smtpHost: 'smtp.example.fr',
  smtpPort,
});

test('MSSanté ports must agree with the mode; ordinary mailboxes tie no port to a mode', () => {
  const cases: [string, number, number, string | null][] = [
    ['starttls', 993, 587, 'Ports 993/465 = TLS implicite : incohérents avec le mode STARTTLS.'],
    [
      'starttls',
      143,
      25,
      'Le port SMTP 25 (relais entre serveurs) est refusé pour MSSanté — utiliser 587 (STARTTLS) ou 465 (SMTPS).',
    ],
    ['starttls', 143, 587, null],
    ['implicit-tls', 993, 465, null],
    [
      'implicit-tls',
      143,
      465,
      'Le port IMAP 143 (en clair sans STARTTLS) exige le mode STARTTLS obligatoire — en TLS implicite, utiliser IMAPS (993 par défaut).',
    ],
    [
      'implicit-tls',
      993,
      587,
      'Le port SMTP 587 est refusé en TLS implicite pour MSSanté — utiliser SMTPS (465 par défaut) ou le mode STARTTLS obligatoire (587).',
    ],
    ['implicit-tls', 0, 465, 'Port IMAP invalide : 0.'],
    ['none', 993, 465, 'MSSanté exige TLS implicite ou STARTTLS obligatoire — mode reçu : "none".'],
  ];
  for (const [mode, imap, smtp, text] of cases) {
    const run = () => checkMssanteTlsPolicy(tls(mode), ends(imap, smtp));
    if (text === null) assert.doesNotThrow(run, `${mode} ${imap}/${smtp}`);
    else
      assert.throws(
        run,
        { name: 'TlsPolicyViolationError', message: text },
        `${mode} ${imap}/${smtp}`,
      );
  }
  assert.throws(
    () => checkMssanteTlsPolicy({ ...tls('starttls'), rejectUnauthorized: false }, ends(143, 587)),
    {
      message: 'MSSanté exige la vérification stricte des certificats TLS.',
    },
  );
  assert.doesNotThrow(() => checkImapTlsPolicy(tls('starttls'), ends(993, 465)));
  assert.throws(() => checkImapTlsPolicy(tls('starttls'), { ...ends(993, 465), smtpHost: ' ' }), {
    name: 'ImapTlsPolicyViolationError',
    message: 'Serveur SMTP requis.',
  });
});

const mssante = (change: Partial<MssanteAccount> = {}): MssanteAccount => ({
  type: 'mssante',
  id: 'account_1',
  displayName: 'Dr Martin',
  email: 'dr.martin@medecin.mssante.fr',
  endpoints: ends(993, 465),
  tls: { ...tls('implicit-tls'), trustAnchors: 'igc-sante' },
  auth: { kind: 'password', passwordSecretRef: 'secret-1' },
  ...change,
});

test('MSSanté records: identifiers, sign-in and the national trust anchor', () => {
  const cases: [Partial<MssanteAccount>, string][] = [
    [{ displayName: ' ' }, "Nom d'affichage requis."],
    [{ email: 'dr.martin@local' }, 'Adresse MSSanté invalide : "dr.martin@local".'],
    [{ identitePro: { rpps: '1234567890' } }, 'Numéro RPPS invalide (11 chiffres attendus).'],
    [
      { identitePro: { rpps: '12345678901', adeli: '12345678A' } },
      'Numéro ADELI invalide (9 chiffres attendus).',
    ],
    [
      { auth: { kind: 'pro-sante-connect', tokenSecretRef: '' } },
      'Connexion Pro Santé Connect requise (référence de jeton manquante).',
    ],
  ];
  for (const [change, message] of cases)
    assert.throws(() => validateMssanteAccount(mssante(change)), {
      name: 'InvalidMssanteAccountError',
      message,
    });
  const valid = validateMssanteAccount(
    mssante({
      tls: tls('implicit-tls') as never,
      identitePro: { rpps: '10001234567', adeli: '751234567' },
    }),
  );
  assert.equal(valid.tls.trustAnchors, 'igc-sante');
  assert.ok(Object.isFrozen(valid));
});

const imap = (change: Partial<ImapAccount> = {}): ImapAccount => ({
  type: 'imap',
  id: 'account_2',
  displayName: 'Cabinet',
  email: 'cabinet@example.fr',
  endpoints: ends(993, 465),
  tls: tls('implicit-tls'),
  auth: { kind: 'password', passwordSecretRef: 'secret-2' },
  ...change,
});

test('ordinary records: protocols, EWS addresses and shared mailboxes', () => {
  const cases: [Partial<ImapAccount>, string][] = [
    [
      { auth: { kind: 'password', passwordSecretRef: '' } },
      'Mot de passe requis (référence de secret manquante).',
    ],
    [{ protocol: 'exchange' }, 'Une boîte Exchange (Microsoft Graph) exige une connexion OAuth.'],
    [
      { protocol: 'ews', ewsUrl: 'http://mail.example.fr/EWS/Exchange.asmx' },
      "Exchange sur site : point d'entrée EWS sans TLS — identifiants et courriels partiraient en clair.",
    ],
    [
      { protocol: 'ews', ewsUrl: 'https://a:b@mail.example.fr/EWS/Exchange.asmx' },
      "Exchange sur site : le point d'entrée EWS ne doit pas contenir d'identifiant.",
    ],
    [
      {
        protocol: 'ews',
        ewsUrl: 'https://x/',
        auth: { kind: 'password', username: 'dom:me', passwordSecretRef: 's' },
      },
      "Identifiant Exchange contenant « : », illisible dans l'en-tête Basic.",
    ],
    [
      { ewsUrl: 'https://mail.example.fr/EWS/Exchange.asmx' },
      "Point d'entrée EWS sur un compte qui n'est pas un Exchange sur site.",
    ],
    [
      { sharedMailbox: true },
      "Boîte partagée : seul un compte Exchange (sur site par EWS, ou Exchange Online par Graph) sait l'ouvrir.",
    ],
    [
      { protocol: 'ews', ewsUrl: 'https://mail.example.fr/EWS/Exchange.asmx', sharedMailbox: true },
      "Boîte partagée : saisissez VOTRE identifiant, pas l'adresse de la boîte partagée.",
    ],
    [
      { pop3DeleteAfterFetch: true },
      '« Supprimer du serveur après relève » : seul un compte POP3 le porte.',
    ],
    [
      { meetingResponse: true },
      "Réponse dans l'agenda Exchange : seule une boîte Exchange Online lue par Graph la porte.",
    ],
  ];
  for (const [change, message] of cases)
    assert.throws(() => validateImapAccount(imap(change)), {
      name: 'InvalidImapAccountError',
      message,
    });
  const ews = validateImapAccount(
    imap({ protocol: 'ews', ewsUrl: ' HTTPS://Mail.Example.fr:443/EWS/Exchange.asmx ' }),
  );
  assert.equal(ews.ewsUrl, 'https://mail.example.fr/EWS/Exchange.asmx');
  assert.throws(() => normaliseEwsUrl('pas une adresse'), {
    name: 'InvalidEwsEndpointError',
    problem: 'missing',
  });
});

test('the registry: unique ids, default sending account, order and colours', () => {
  const registry = createAccountRegistry();
  assert.throws(() => registry.getDefaultSendAccountId(), { name: 'NoSendAccountError' });
  const ids = ['a', 'b', 'c', 'd', 'e', 'f', 'g'];
  for (const id of ids) registry.addAccount(imap({ id }), { identity: { fromName: '' } });
  assert.equal(registry.getEntry('g').identity.color, '#3b6fd6');
  assert.deepEqual(registry.getEntry('a').identity, { color: '#3b6fd6' });
  assert.throws(() => registry.addAccount(imap({ id: 'a' })), {
    message: 'Un compte avec l\'identifiant "a" existe déjà.',
  });
  assert.equal(registry.getDefaultSendAccountId(), 'a');
  registry.removeAccount('a');
  assert.equal(registry.getDefaultSendAccountId(), 'b');
  for (const order of [
    ['b', 'c'],
    ['b', 'b', 'c', 'd', 'e', 'f'],
  ])
    assert.throws(() => registry.reorderAccounts(order), { name: 'InvalidAccountOrderError' });
  assert.deepEqual(
    registry.listAccounts().map((e) => e.account.id),
    ['b', 'c', 'd', 'e', 'f', 'g'],
  );
  registry.reorderAccounts(['g', 'f', 'e', 'd', 'c', 'b']);
  assert.throws(() => registry.replaceAccount(mssante({ id: 'g' })), {
    message: 'Le compte "g" ne peut pas changer de type.',
  });
  registry.setIncludedInUnifiedInbox('f', false);
  registry.setSpecialFolderOverride('g', 'sent', 'Envoyés');
  const again = restoreRegistry(registry.snapshot().reverse());
  assert.deepEqual(
    again.listAccounts().map((e) => e.account.id),
    ['g', 'f', 'e', 'd', 'c', 'b'],
  );
  assert.deepEqual(again.listUnifiedInboxAccounts().length, 5);
  assert.deepEqual(again.getEntry('g').specialFolderOverrides, { sent: 'Envoyés' });
});

test('switching IMAP and POP3 moves only default ports', () => {
  const cases: [string, 'imap' | 'pop3', 'implicit-tls' | 'starttls', string][] = [
    ['143', 'pop3', 'starttls', '110'],
    ['993', 'pop3', 'starttls', '995'],
    ['2525', 'pop3', 'implicit-tls', '2525'],
    ['', 'pop3', 'implicit-tls', '995'],
    ['110', 'imap', 'implicit-tls', '143'],
  ];
  for (const [port, to, mode, expected] of cases)
    assert.equal(portAfterProtocolSwitch(port, to, mode), expected, `${port} → ${to}`);
});

test("connection failures are classified by the agent error's kind, never by its words", () => {
  const failed = (kind: AgentErrorKind, message = 'texte de l’agent') =>
    new AgentCallError(kind, message);
  const cases: [unknown, string, string][] = [
    [failed('token-not-offered'), 'token-not-offered', 'imap.error.tokenNotOffered'],
    [failed('host-unreachable'), 'host-unreachable', 'imap.error.hostUnreachable'],
    [failed('timeout'), 'timeout', 'imap.error.timeout'],
    [failed('tls-certificate-untrusted'), 'tls-certificate-untrusted', 'imap.error.tlsUntrusted'],
    [failed('auth-failed'), 'auth-failed', 'imap.error.authFailed'],
    [failed('connection-failed'), 'unknown', 'imap.error.unknown'],
    // Words that once named a failure say nothing without the kind.
    [failed('internal', 'Invalid credentials (Failure)'), 'unknown', 'imap.error.unknown'],
    [failed('agent-timeout', 'Connection timed out'), 'unknown', 'imap.error.unknown'],
    [
      { code: 'ECONNREFUSED', message: 'getaddrinfo ENOTFOUND imap.x' },
      'unknown',
      'imap.error.unknown',
    ],
    ['texte', 'unknown', 'imap.error.unknown'],
  ];
  for (const [error, kind, key] of cases) {
    assert.equal(classifyConnectionError(error), kind, JSON.stringify(error));
    assert.equal(testMessageKey({ ok: false, errorKind: kind }), key);
  }
  assert.equal(
    testMessageKey({ ok: false, errorKind: 'unsupported' }),
    'imap.error.pop3Unsupported',
  );
  assert.equal(testMessageKey({ ok: true }), 'imap.test.success');
});

test('providers in the interface language come first; operators by name, id or domain', () => {
  const german = chooserProviders('de').map((x) => x.name);
  assert.deepEqual(german.slice(0, 4), ['Infomaniak', 'GMX', 'WEB.DE', 'Telekom (t-online)']);
  assert.equal(chooserProviders('fr')[0]!.name, 'Free');
  assert.equal(chooserProviders('fr').length, 27);
  assert.equal(findMssanteOperator('mailiz (ans)', '')?.id, 'mailiz');
  assert.equal(findMssanteOperator('monsisra', '')?.name, 'MonSisra (GCS SARA)');
  assert.equal(findMssanteOperator(undefined, 'a@pharmacien.mssante.fr')?.id, 'mailiz');
  assert.equal(findMssanteOperator('', 'a@example.fr'), null);
});
