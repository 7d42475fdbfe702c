import { test } from 'node:test';
import assert from 'node:assert/strict';
import { providerPasswordHelp } from './add-imap-form.ts';
import { createAccountRegistry } from './registry.ts';
import { addEwsAccount, oauthAccount, offersICloudDav, providerNoticeKey } from './other-flows.ts';

const agent = () => {
  const calls: [string, unknown][] = [];
  return {
    calls,
    setSecret: async () => 'secret-1',
    deleteSecret: async () => undefined,
    saveAccountRecord: async (r: unknown) => void calls.push(['save', r]),
    removeAccountRecord: async () => undefined,
    addAccount: async (p: unknown) => (calls.push(['add', p]), { online: true }),
  };
};

test('the EWS form: address problems and user names by field, then a shared mailbox opened by its delegate', async () => {
  const registry = createAccountRegistry();
  const base = {
    displayName: 'Secrétariat',
    email: 'secretariat@hopital.test',
    ewsUrl: 'https://mail.hopital.test/EWS/Exchange.asmx',
    password: 'x',
  };
  const cases: [Record<string, unknown>, Record<string, string>][] = [
    [
      { ewsUrl: 'http://mail.hopital.test/EWS/Exchange.asmx' },
      { ewsUrl: 'ews.form.ewsUrl.error.notHttps' },
    ],
    [{ ewsUrl: 'https://u:p@mail.hopital.test/' }, { ewsUrl: 'ews.form.ewsUrl.error.credentials' }],
    [{ ewsUrl: 'mail' }, { ewsUrl: 'ews.form.ewsUrl.error.missing' }],
    [{ username: 'HOPITAL:dupont' }, { username: 'ews.form.username.error.colon' }],
    [
      { sharedMailbox: true, username: 'Secretariat@hopital.test' },
      { username: 'ews.form.sharedMailbox.error.username' },
    ],
    [{ password: '' }, { password: 'ews.form.password.label' }],
  ];
  for (const [change, fieldErrors] of cases)
    assert.deepEqual(
      await addEwsAccount({ ...base, ...change } as never, { registry, agent: agent() }),
      {
        ok: false,
        fieldErrors,
      },
    );
  const a = agent();
  const added = await addEwsAccount(
    { ...base, sharedMailbox: true, username: 'dupont@hopital.test' },
    { registry, agent: a },
  );
  assert.equal(added.ok, true);
  const params = a.calls.find(([k]) => k === 'add')![1] as Record<string, unknown>;
  assert.equal(params.protocol, 'ews');
  assert.equal(params.ewsSharedMailbox, 'secretariat@hopital.test');
  assert.equal(params.username, 'dupont@hopital.test');
  assert.deepEqual(params.endpoints, {
    imapHost: 'mail.hopital.test',
    imapPort: 993,
    smtpHost: 'mail.hopital.test',
    smtpPort: 465,
  });
});

test('provider sign-in records, provider notices and the iCloud offer', () => {
  const shared = oauthAccount(
    'microsoft',
    { email: 'dupont@clinique.test', tokenSecretRef: 't' },
    { purpose: 'exchange-shared', sharedMailbox: 'accueil@clinique.test', meetingResponse: true },
  );
  assert.equal(shared.email, 'accueil@clinique.test');
  assert.equal(shared.displayName, 'accueil@clinique.test');
  assert.equal(shared.protocol, 'exchange');
  assert.deepEqual(shared.auth, {
    kind: 'oauth2',
    username: 'dupont@clinique.test',
    tokenSecretRef: 't',
  });
  const gmail = oauthAccount('google', { email: 'jeanne@gmail.com', tokenSecretRef: 't' });
  assert.equal(gmail.endpoints.imapHost, 'imap.gmail.com');
  assert.equal(gmail.provider, 'gmail');
  assert.throws(() =>
    oauthAccount(
      'google',
      { email: 'jeanne@gmail.com', tokenSecretRef: 't' },
      { meetingResponse: true },
    ),
  );

  const notices: [string, string, string | null][] = [
    ['a@hotmail.com', '', 'imap.error.password.microsoft'],
    ['a@cabinet.test', 'Outlook.Office365.com', 'imap.error.password.microsoft'],
    ['a@me.com', '', 'imap.error.appPassword.icloud'],
    ['a@gmail.com', '', 'imap.error.appPassword.gmail'],
    ['a@yahoo.fr', '', 'imap.error.appPassword'],
    ['a@free.fr', '', null],
  ];
  for (const [email, host, key] of notices)
    assert.equal(providerNoticeKey(email, host), key, email);

  const icloud = oauthAccount('google', { email: 'x@gmail.com', tokenSecretRef: 't' });
  assert.equal(offersICloudDav(icloud), false);
  assert.equal(
    offersICloudDav({
      ...icloud,
      endpoints: { ...icloud.endpoints, imapHost: 'IMAP.mail.me.com.' },
      auth: { kind: 'password', passwordSecretRef: 'p' },
    }),
    true,
  );
});

test('a refused password on a known provider: its notice moves under the message with a button asking the assistant', () => {
  const t = (key: string, params?: Record<string, unknown>) =>
    params ? `${key} ${JSON.stringify(params)}` : key;
  const values = (email: string) =>
    ({ email, imapHost: '' }) as unknown as Parameters<typeof providerPasswordHelp>[0]['values'];
  const cases: [string, string | null, 'above' | 'after' | 'none'][] = [
    ['jeanne@gmail.com', null, 'above'],
    ['jeanne@gmail.com', 'imap.error.authFailed', 'after'],
    ['jeanne@gmail.com', 'imap.error.hostUnreachable', 'above'],
    ['jeanne@cabinet-exemple.fr', 'imap.error.authFailed', 'none'],
  ];
  for (const [email, testMessageKey, where] of cases) {
    const help = providerPasswordHelp({ values: values(email), testMessageKey }, t);
    assert.equal(help.aboveServers !== '', where === 'above', `${email} ${testMessageKey}`);
    assert.equal(help.afterFailure !== '', where === 'after', `${email} ${testMessageKey}`);
  }
  const { afterFailure } = providerPasswordHelp(
    { values: values('jeanne@gmail.com'), testMessageKey: 'imap.error.authFailed' },
    t,
  );
  assert.match(afterFailure, /imap\.error\.appPassword\.gmail/);
  assert.match(
    afterFailure,
    /<button type="button" data-action="assistant\.ask" data-prompt="imap\.form\.askAssistant\.prompt \{&quot;domain&quot;:&quot;gmail\.com&quot;,&quot;message&quot;:&quot;imap\.error\.authFailed&quot;\}">/,
  );
});
