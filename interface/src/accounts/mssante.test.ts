import { test } from 'node:test';
import assert from 'node:assert/strict';
import { addMssantePasswordAccount } from './add-flows.ts';
import { renderAddMssanteForm } from './add-imap-form.ts';
import { createAccountRegistry } from './registry.ts';
import {
  addMssanteProSanteConnect,
  discoverMssante,
  discoveryStatusKey,
  tokenSignInCheck,
} from './mssante.ts';
import { listSharedSignatures, nextSharedSignatureId, removeSignature } from './signatures.ts';

test('MSSanté discovery asks the operator first', async () => {
  const never = async () => {
    throw new Error('no search expected');
  };
  const mailiz = await discoverMssante('dr@medecin.mssante.fr', undefined, never);
  assert.equal(mailiz.status, 'provider');
  assert.equal(mailiz.operatorName, 'Mailiz (ANS)');
  assert.equal(mailiz.result?.tlsMode, 'starttls');
  assert.deepEqual(await discoverMssante('dr@lifen.fr', undefined, never), {
    status: 'operator-unavailable',
    operatorName: 'Lifen',
  });
  assert.deepEqual(await discoverMssante('pas-une-adresse', undefined, never), {
    status: 'invalid-email',
  });
  assert.deepEqual(await discoverMssante('dr@hopital.test', '', async () => null), {
    status: 'not-found',
  });
  assert.equal(
    discoveryStatusKey('operator-unavailable', 'mssante'),
    'mssante.form.discover.operatorUnavailable',
  );
  assert.equal(discoveryStatusKey('not-found', 'ews'), 'ews.form.discover.notFound');
  assert.equal(discoveryStatusKey('dns-srv', 'imap'), 'imap.form.discover.found.srv');
});

test('token sign-in is possible with OAUTHBEARER or XOAUTH; a failed probe does not stop it', async () => {
  const endpoints = {
    imapHost: 'imap.x.test',
    imapPort: 143,
    smtpHost: 'smtp.x.test',
    smtpPort: 587,
  };
  const cases: [unknown, string][] = [
    [{ ok: true, mechanisms: ['plain', 'xoauth'] }, 'possible'],
    [{ ok: true, mechanisms: ['OAUTHBEARER'] }, 'possible'],
    [{ ok: true, mechanisms: ['PLAIN', 'LOGIN'] }, 'not-offered'],
    [{ ok: false, errorKind: 'timeout' }, 'unknown'],
  ];
  for (const [answer, expected] of cases)
    assert.equal(await tokenSignInCheck(async () => answer, endpoints, {}), expected);
  assert.equal(
    await tokenSignInCheck(async () => Promise.reject(new Error('x')), endpoints, {}),
    'unknown',
  );
});

test('Pro Santé Connect: refused without the provider or the token mechanism; the token goes on failure', async () => {
  const deleted: string[] = [];
  const saved: unknown[] = [];
  const agent = (providers: string[], mechanisms: string[], save: () => Promise<unknown>) => ({
    setSecret: async () => 'x',
    deleteSecret: async (ref: string) => void deleted.push(ref),
    saveAccountRecord: async (r: unknown) => (saved.push(r), save()),
    removeAccountRecord: async () => undefined,
    addAccount: async () => ({ online: true }),
    readImapAuthMechanisms: async () => ({ ok: true, mechanisms }),
    oauthProviders: async () => providers,
    oauthSignIn: async () => ({ tokenSecretRef: 'jeton-1' }),
  });
  const values = {
    displayName: 'Dr Martin',
    email: 'dr@medecin.mssante.fr',
    imapHost: 'imap.mssante.fr',
    imapPort: '143',
    smtpHost: 'smtp.mssante.fr',
    smtpPort: '587',
    mode: 'starttls',
    rpps: '10001234567',
  };
  const ok = async () => undefined;
  let registry = createAccountRegistry();
  assert.deepEqual(
    await addMssanteProSanteConnect(values, { registry, agent: agent([], ['XOAUTH2'], ok) }),
    {
      ok: false,
      error: 'mssante.form.proSanteConnect.notice',
    },
  );
  assert.deepEqual(
    await addMssanteProSanteConnect(values, {
      registry,
      agent: agent(['pro-sante-connect'], ['PLAIN'], ok),
    }),
    { ok: false, error: 'mssante.form.authMode.tokenNotOffered' },
  );
  const added = await addMssanteProSanteConnect(values, {
    registry,
    agent: agent(['pro-sante-connect'], ['XOAUTH2'], ok),
  });
  assert.equal(added.ok, true);
  const account = registry.listAccounts()[0]!.account;
  assert.deepEqual(account.auth, { kind: 'pro-sante-connect', tokenSecretRef: 'jeton-1' });
  assert.deepEqual((account as { identitePro?: unknown }).identitePro, { rpps: '10001234567' });

  registry = createAccountRegistry();
  const failed = await addMssanteProSanteConnect(values, {
    registry,
    agent: agent(['pro-sante-connect'], ['XOAUTH2'], () =>
      Promise.reject(new Error('agent local arrêté')),
    ),
  });
  assert.deepEqual(failed, { ok: false, error: 'mssante.form.error.generic', status: 'failed' });
  assert.deepEqual(deleted, ['jeton-1']);
  assert.deepEqual(registry.listAccounts(), []);
});

test('shared signatures: merged across accounts, next id, removal clears its uses', () => {
  const shared = { id: 'shared-2', name: 'Cabinet', text: 'Cabinet Martin' };
  const entries = [
    {
      account: { id: 'a' },
      identity: { color: '#3b6fd6', signatures: [shared, { id: 'own', name: 'A', text: 'a' }] },
    },
    { account: { id: 'b' }, identity: { color: '#3d9a57', signatures: [shared] } },
  ];
  assert.deepEqual(listSharedSignatures(entries), [{ ...shared, accountIds: ['a', 'b'] }]);
  assert.equal(nextSharedSignatureId(['shared-2', 'shared-x', 'own']), 'shared-3');
  assert.equal(nextSharedSignatureId([]), 'shared-1');
  assert.deepEqual(
    removeSignature(
      {
        color: '#1f8f8f',
        signatures: [shared],
        newMessageSignature: 'shared-2',
        replySignature: 'own',
      },
      'shared-2',
    ),
    { color: '#1f8f8f', replySignature: 'own' },
  );
});

test('MSSanté by password: Pro-Santé-Connect-only operators, the organisation certificate', async () => {
  const secrets: string[] = [];
  const agent = {
    setSecret: async (value: string) => (secrets.push(value), `secret-${secrets.length}`),
    deleteSecret: async () => undefined,
    saveAccountRecord: async () => undefined,
    removeAccountRecord: async () => undefined,
    addAccount: async () => ({ online: false }),
  };
  const values = {
    displayName: 'Dr Martin',
    email: 'dr@sante-ra.fr',
    password: 'mot-de-passe',
    imapHost: 'imap.sante-ra.fr',
    imapPort: '993',
    smtpHost: 'smtp.sante-ra.fr',
    smtpPort: '465',
  };
  const registry = createAccountRegistry();
  assert.deepEqual(
    await addMssantePasswordAccount(
      { ...values, email: 'dr@medecin.mssante.fr' },
      { registry, agent },
    ),
    { ok: false, error: 'mssante.form.operator.pscOnly', field: 'email' },
  );
  for (const bytes of [new Uint8Array(0), new Uint8Array(65_537)])
    assert.deepEqual(
      await addMssantePasswordAccount(
        { ...values, clientCertificate: { bytes, passphrase: 'p' } },
        { registry, agent },
      ),
      { ok: false, fieldErrors: { clientCertificate: 'mssante.form.clientCertificate.invalid' } },
    );
  const added = await addMssantePasswordAccount(
    { ...values, clientCertificate: { bytes: new Uint8Array([1, 2, 3]), passphrase: 'p12' } },
    { registry, agent },
  );
  assert.deepEqual(added.ok && added.online, false);
  const account = registry.listAccounts()[0]!.account;
  assert.deepEqual(account.tls, {
    mode: 'implicit-tls',
    minVersion: 'TLS1.2',
    rejectUnauthorized: true,
    trustAnchors: 'igc-sante',
    clientCertificateSecretRef: 'secret-2',
  });
  assert.deepEqual(JSON.parse(secrets[1]!), { pfx: 'AQID', passphrase: 'p12' });
});

test('the MSSanté form: sign-in mode, certificate field, escaped values and field errors', () => {
  const model = {
    values: {
      displayName: 'Dr "Émile" <Martin>',
      email: 'dr@medecin.mssante.fr',
      imapHost: '',
      imapPort: '993',
      smtpHost: '',
      smtpPort: '465',
    },
    discovery: 'operator-unavailable' as const,
    testMessageKey: null,
    testProblem: null,
    testing: false,
    saving: false,
    passwordKept: false,
    fieldErrors: { imapHost: 'mssante.form.imapHost.label', rpps: 'invalid' },
    formError: null,
  };
  const t = (key: string) => `[${key}]`;
  const html = renderAddMssanteForm(model, t);
  assert.match(html, /data-form="add-mssante-account"/);
  assert.match(html, /value="Dr &quot;Émile&quot; &lt;Martin&gt;"/);
  assert.match(html, /\[mssante\.form\.discover\.operatorUnavailable\]/);
  assert.match(html, /name="password" type="password"[^>]* required/);
  assert.match(
    html,
    /name="clientCertificate" type="file" accept="\.p12,\.pfx,application\/x-pkcs12"/,
  );
  assert.match(html, /name="rpps"[^>]*aria-invalid="true"/);
  assert.doesNotMatch(html, /name="rpps"[^>]* required/);
  const psc = renderAddMssanteForm(
    { ...model, values: { ...model.values, authMode: 'pro-sante-connect' } },
    t,
  );
  assert.doesNotMatch(psc, /name="password"|name="clientCertificate"/);
  assert.match(psc, /<option value="pro-sante-connect" selected>/);
});
