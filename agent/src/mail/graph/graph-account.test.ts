import assert from 'node:assert/strict';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { after, before, test } from 'node:test';
import {
  introspectionCheck,
  startGraphServer,
  startOidcProvider,
  type RunningGraphServer,
  type RunningOidcProvider,
} from '@voldrane/testkit';
import { accountsMethods } from '../../methods/accounts.ts';
import { mailExtrasMethods } from '../../methods/mail-extras.ts';
import { mailMethods } from '../../methods/mail.ts';
import { OAUTH_PROVIDERS } from '../../oauth/providers.ts';
import { createTokenCache } from '../../oauth/token-cache.ts';
import { graphMigrationSource } from './migration-readers.ts';
import { methodGroups, type GroupsUnderTest } from '../../testing.ts';

const graphScopes = (() => {
  const g = OAUTH_PROVIDERS.microsoft.graph!;
  return [...new Set([...g.base, ...g.migration, ...g.shared, ...g.meeting, ...g.sharedMeeting])];
})();
const MAIL_SCOPE = 'https://graph.microsoft.com/Mail.ReadWrite';
// Access tokens live 200 s at the provider; the agent renews them 120 s early.
const TOKEN_TTL_S = 200;

let oidc: RunningOidcProvider;
let server: RunningGraphServer;
let agent: GroupsUnderTest;
/** The Graph server's clock, when the test sets it. */
let serverClock: number | null = null;

/** A refresh token the provider issues for the Graph scopes, as a browser sign-in would end. */
async function graphRefreshToken(accountId: string): Promise<string> {
  // The provider's own models: what its token endpoint would store after a browser sign-in.
  const provider = oidc.provider as unknown as {
    Grant: new (o: object) => { addOIDCScope(scope: string): void; save(): Promise<string> };
    Client: { find(id: string): Promise<unknown> };
    RefreshToken: new (o: object) => { save(): Promise<string> };
  };
  const grant = new provider.Grant({ accountId, clientId: 'voldrane-graph' });
  grant.addOIDCScope(graphScopes.join(' '));
  const grantId = await grant.save();
  const client = await provider.Client.find('voldrane-graph');
  const token = new provider.RefreshToken({
    accountId,
    client,
    grantId,
    scope: graphScopes.join(' '),
    gty: 'authorization_code',
  });
  return token.save();
}

before(async () => {
  oidc = await startOidcProvider({
    clients: [{ clientId: 'voldrane-graph' }],
    scopes: graphScopes.filter((s) => s.startsWith('https://')),
    accessTokenTtl: TOKEN_TTL_S,
  });
  // One entry a page: every listing (folders, delta, categories, overrides) follows its next links.
  server = await startGraphServer({
    pageSize: 1,
    checkToken: introspectionCheck({
      introspectionUrl: oidc.introspectionUrl,
      client: oidc.introspector,
      scope: MAIL_SCOPE,
      now: () => serverClock ?? Date.now(),
    }),
  });
  setDefaultCACertificates([...getCACertificates('default'), server.ca.cert]);
  agent = methodGroups(
    [accountsMethods, mailMethods, mailExtrasMethods],
    {},
    {
      oauth: {
        endpoints: {
          microsoft: { authorizationUrl: oidc.authorizationUrl, tokenUrl: oidc.tokenUrl },
        },
      },
      graph: { baseUrl: server.baseUrl, uploadHosts: ['localhost'] },
    },
  );
});
after(async () => {
  await agent?.close();
  await server?.close();
  await oidc?.stop();
});

async function until<T>(
  read: () => Promise<T | undefined> | T | undefined,
  what: string,
): Promise<T> {
  for (const end = Date.now() + 60_000; Date.now() < end;) {
    const value = await read();
    if (value !== undefined) return value;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`jamais : ${what}`);
}

test('an "exchange" account signed in at the provider opens over Graph, survives throttling and token expiry, and sends large mail', async () => {
  const { call, stores } = agent;
  const address = 'dr.martin@exemple.test';
  const tokenSecretRef = stores.secrets.set(
    JSON.stringify({
      provider: 'microsoft',
      clientId: 'voldrane-graph',
      refreshToken: await graphRefreshToken(address),
      audience: 'graph',
      meetingResponse: true,
    }),
  );
  server.addMessage(
    'f-inbox',
    Buffer.from(
      'From: Dr Lemoine <lemoine@example.org>\r\nTo: dr.martin@exemple.test\r\nSubject: Bilan\r\nMessage-ID: <b1@example.org>\r\nContent-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: 8bit\r\n\r\nR\xe9sultats normaux.\r\n',
      'latin1',
    ),
  );
  server.addMessage(
    'f-inbox',
    'From: a@example.org\r\nSubject: Second\r\nMessage-ID: <b2@example.org>\r\n\r\nx\r\n',
    {
      eventId: 'ev-42',
    },
  );
  server.folders.set('f-dossiers', {
    id: 'f-dossiers',
    displayName: 'Dossiers',
    parentFolderId: 'f-inbox',
  });

  // An Exchange account with a password is refused before anything goes out.
  const { ref: password } = (await call('setSecret', { value: 'x' })) as { ref: string };
  await assert.rejects(
    call('addAccount', {
      accountId: 'pw',
      protocol: 'exchange',
      username: address,
      passwordSecretRef: password,
    }),
    {
      message:
        'Compte Exchange "pw" : Microsoft Graph exige une connexion OAuth — un mot de passe ne peut pas y être présenté.',
    },
  );

  const account = { accountId: 'eo' };
  await call('addAccount', {
    ...account,
    protocol: 'exchange',
    fromAddress: address,
    username: address,
    tokenSecretRef,
  });
  const issuedAt = Date.now();
  await until(async () => {
    const status = ((await call('firstSyncStatuses')) as Record<string, { state: string }>).eo;
    return status?.state === 'done' ? status : undefined;
  }, 'la première synchronisation');
  const paths = ((await call('listFolders', account)) as { path: string }[]).map((f) => f.path);
  assert.ok(paths.includes('INBOX/Dossiers'), paths.join(' '));
  const listed = (await call('listMessages', { ...account, folder: 'INBOX' })) as {
    id: string;
    subject: string;
  }[];
  assert.deepEqual(listed.map((m) => m.subject).sort(), ['Bilan', 'Second']);
  const bilan = listed.find((m) => m.subject === 'Bilan')!;
  const raw = (await call('getRawMessage', { ...account, messageId: bilan.id })) as {
    dataBase64: string;
  };
  assert.ok(Buffer.from(raw.dataBase64, 'base64').includes(Buffer.from('R\xe9sultats', 'latin1')));

  // Throttled once, then answered: the synchronisation waits the second asked and goes on.
  server.fail({ path: /\/messages\/delta$/, status: 429, headers: { 'retry-after': '1' } });
  server.addMessage(
    'f-inbox',
    'From: c@example.org\r\nSubject: Troisième\r\nMessage-ID: <b3@example.org>\r\n\r\nx\r\n',
  );
  await call('checkMail', account);
  await until(async () => {
    const list = (await call('listMessages', { ...account, folder: 'INBOX' })) as {
      subject: string;
    }[];
    return list.some((m) => m.subject === 'Troisième') ? true : undefined;
  }, 'le message après le 429');

  // The server's clock jumps to just before the lifetime of a token issued now, and stays there:
  // the token the agent holds (issued a second earlier at least) has expired there, not for the
  // agent, and the one the agent gets next has not.
  await new Promise((r) => setTimeout(r, Math.max(0, issuedAt + 1_100 - Date.now())));
  serverClock = Date.now() + (TOKEN_TTL_S - 1) * 1000;
  const refusedBefore = server.unauthorized;
  const before = JSON.parse(stores.secrets.get(tokenSecretRef)) as { refreshToken: string };
  await call('setMessageFlags', {
    ...account,
    messageId: bilan.id,
    flags: { seen: true, flagged: true },
  });
  const stored = [...server.messages.values()].find((m) => m.subject === 'Bilan')!;
  await until(
    () => (stored.isRead && stored.flag.flagStatus === 'flagged' ? true : undefined),
    'les indicateurs',
  );
  assert.ok(server.unauthorized > refusedBefore, 'the held token was refused by the server');
  const rotated = JSON.parse(stores.secrets.get(tokenSecretRef)) as { refreshToken: string };
  assert.notEqual(
    rotated.refreshToken,
    before.refreshToken,
    'renewed at the provider, which rotated the refresh token',
  );
  serverClock = null;

  await call('moveMessage', { ...account, messageId: bilan.id, destFolder: 'INBOX/Dossiers' });
  await until(
    () =>
      [...server.messages.values()].some(
        (m) => m.subject === 'Bilan' && m.folderId === 'f-dossiers',
      )
        ? true
        : undefined,
    'le message déplacé',
  );

  const scan = Buffer.alloc(4 * 1024 * 1024 + 1000, 0x5a);
  await call('sendMessage', {
    ...account,
    message: {
      to: ['confrere@example.org'],
      subject: 'Imagerie',
      body: 'Ci-joint.',
      attachments: [
        {
          filename: 'scanner.dcm',
          mimeType: 'application/dicom',
          contentBase64: scan.toString('base64'),
        },
      ],
    },
  });
  const sent = await until(
    () => server.sent.find((s) => /Subject: Imagerie/.test(s.mime.toString('latin1'))),
    'le message envoyé',
  );
  assert.deepEqual(sent.recipients, ['confrere@example.org']);
  assert.ok(
    sent.attachments[0]!.bytes.equals(scan),
    'the attachment went through an upload session',
  );
  assert.equal(server.uploads.at(-1)!.ranges.length, 2);

  const second = listed.find((m) => m.subject === 'Second')!;
  assert.deepEqual(
    await call('respondToMeeting', { ...account, messageId: second.id, response: 'ACCEPTED' }),
    {
      handled: true,
    },
  );
  assert.deepEqual(server.meetingAnswers, [{ eventId: 'ev-42', verb: 'accept' }]);
});

test('the Exchange extras of an "exchange" account: automatic replies, categories, focus overrides, MailTips and inbox rules', async () => {
  const { call } = agent;
  const account = { accountId: 'eo' };
  server.mailboxSettings.automaticRepliesSetting = {
    status: 'scheduled',
    externalAudience: 'all',
    internalReplyMessage: '<p>Absent</p>',
    externalReplyMessage: '<p>Absent</p>',
    scheduledStartDateTime: { dateTime: '2027-03-19T23:00:00.0000000', timeZone: 'UTC' },
    scheduledEndDateTime: { dateTime: '2027-03-31T22:00:00.0000000', timeZone: 'UTC' },
  };
  assert.deepEqual(await call('getVacationResponder', account), {
    ok: true,
    responder: {
      enabled: true,
      subject: '',
      message: 'Absent',
      days: 7,
      startDate: '2027-03-20',
      endDate: '2027-03-31',
    },
    unsupported: ['subject', 'days'],
  });
  const written = (await call('setVacationResponder', {
    ...account,
    responder: {
      enabled: true,
      subject: '',
      message: 'En congés',
      days: 7,
      startDate: '2027-04-01',
      endDate: '2027-04-10',
    },
  })) as { ok: boolean; responder: { startDate: string; endDate: string } };
  assert.equal(written.ok, true);
  assert.deepEqual(
    [written.responder.startDate, written.responder.endDate],
    ['2027-04-01', '2027-04-10'],
  );
  const setting = server.mailboxSettings.automaticRepliesSetting as Record<string, unknown>;
  assert.deepEqual(setting.scheduledEndDateTime, {
    dateTime: '2027-04-11T00:00:00',
    timeZone: 'Romance Standard Time',
  });
  assert.match(String(setting.externalReplyMessage), /En congés/);

  server.masterCategories.push(
    { id: 'c1', displayName: 'Urgent', color: 'preset0' },
    { id: 'c2', displayName: 'urgent', color: 'preset3' },
    { id: 'c3', displayName: 'Sans couleur', color: 'none' },
    { id: 'c4', displayName: ' Revue ', color: 'Preset7 ' },
  );
  assert.deepEqual(await call('outlookCategories', account), [
    { name: 'Urgent', color: 'red' },
    { name: 'Sans couleur', color: null },
    { name: 'Revue', color: 'blue' },
  ]);

  const set = (await call('setInboxFocusOverride', {
    ...account,
    focus: 'other',
    sender: 'Lettre <Info@Labo.example>',
  })) as { applied: boolean; override: { id: string; sender: string; focus: string } };
  assert.deepEqual(set, {
    applied: true,
    override: { id: set.override.id, sender: 'info@labo.example', focus: 'other' },
  });
  await call('setInboxFocusOverride', { ...account, focus: 'focused', sender: 'chef@chu.example' });
  const overrides = (await call('listInboxFocusOverrides', account)) as {
    id: string;
    sender: string;
    focus: string;
  }[];
  assert.deepEqual(
    overrides.map((o) => `${o.sender}:${o.focus}`),
    ['chef@chu.example:focused', 'info@labo.example:other'],
  );
  assert.deepEqual(
    await call('removeInboxFocusOverride', { ...account, overrideId: overrides[0]!.id }),
    { removed: true },
  );
  assert.deepEqual(
    await call('removeInboxFocusOverride', { ...account, overrideId: overrides[0]!.id }),
    { removed: true },
  );
  assert.equal(server.overrides.length, 1);

  server.mailTips.set('plein@example.org', {
    mailboxFull: true,
    automaticReplies: { message: '<p>En   vacances</p>' },
    maxMessageSize: 10_000,
    deliveryRestricted: false,
    isModerated: false,
  });
  assert.deepEqual(
    await call('recipientMailTips', {
      ...account,
      recipients: ['Plein@Example.org', 'inconnu@example.org', 'pas une adresse'],
    }),
    [
      {
        address: 'plein@example.org',
        mailboxFull: true,
        automaticReply: 'En vacances',
        maxMessageSize: 10_000,
        deliveryRestricted: false,
        moderated: false,
      },
    ],
  );

  server.messageRules.push({
    id: 'own',
    displayName: 'Ma règle',
    sequence: 4,
    isEnabled: true,
    conditions: {},
    actions: { markAsRead: true },
  });
  const folders = (await call('listFolders', account)) as { id: string; path: string }[];
  const dossiers = folders.find((f) => f.path === 'INBOX/Dossiers')!;
  await call('saveRule', {
    ...account,
    rule: {
      id: 'rule_labo',
      name: 'Labo',
      enabled: true,
      order: 0,
      match: 'all',
      conditions: [{ field: 'subject', operator: 'contains', value: 'résultats' }],
      actions: [{ kind: 'move', destFolderId: dossiers.id }, { kind: 'markRead' }],
      stopProcessing: false,
    },
  });
  const applied = (await call('applyServerRules', account)) as {
    ok: boolean;
    report?: { deployed: string[] };
  };
  assert.deepEqual(applied, { ok: true, report: { deployed: ['rule_labo'], skipped: [] } });
  const managed = server.messageRules.filter((r) => r.id !== 'own');
  assert.equal(managed.length, 1);
  assert.equal(managed[0]!.sequence, 5, 'after the user own rules');
  assert.deepEqual(managed[0]!.actions, { markAsRead: true, moveToFolder: 'f-dossiers' });
  const id = managed[0]!.id;
  assert.deepEqual(await call('applyServerRules', account), applied);
  assert.equal(
    server.messageRules.find((r) => r.id !== 'own')!.id,
    id,
    'an equal rule is kept, not written again',
  );
});

test('a shared mailbox: its own root, MailTips only among the extras, and no meeting answer without the grant', async () => {
  const { call, stores } = agent;
  const tokenSecretRef = stores.secrets.set(
    JSON.stringify({
      provider: 'microsoft',
      clientId: 'voldrane-graph',
      refreshToken: await graphRefreshToken('dr.martin@exemple.test'),
      audience: 'graph',
      sharedMailbox: true,
    }),
  );
  const account = { accountId: 'partage' };
  await call('addAccount', {
    ...account,
    protocol: 'exchange',
    fromAddress: 'secretariat@exemple.test',
    username: 'dr.martin@exemple.test',
    graphSharedMailbox: 'secretariat@exemple.test',
    tokenSecretRef,
  });
  assert.ok(
    server.requests.some((r) => r.path.startsWith('/users/secretariat@exemple.test/mailFolders')),
  );
  assert.deepEqual(await call('getVacationResponder', account), {
    ok: false,
    reason: 'unsupported',
  });
  assert.deepEqual(await call('applyServerRules', account), { ok: false, reason: 'unsupported' });
  assert.equal(await call('outlookCategories', account), null);
  assert.deepEqual(
    await call('setInboxFocusOverride', { ...account, focus: 'other', sender: 'a@example.org' }),
    {
      applied: false,
    },
  );
  assert.equal(await call('listInboxFocusOverrides', account), null);
  const tips = (await call('recipientMailTips', {
    ...account,
    recipients: ['plein@example.org'],
  })) as unknown[];
  assert.equal(tips.length, 1);
  assert.ok(server.requests.some((r) => r.path === '/users/secretariat@exemple.test/getMailTips'));
  await until(async () => {
    const list = (await call('listMessages', { ...account, folder: 'INBOX' })) as unknown[];
    return list.length ? true : undefined;
  }, 'le cache de la boîte partagée');
  const [first] = (await call('listMessages', { ...account, folder: 'INBOX' })) as { id: string }[];
  const answers = server.meetingAnswers.length;
  assert.deepEqual(
    await call('respondToMeeting', { ...account, messageId: first!.id, response: 'DECLINED' }),
    {
      handled: false,
      denied: true,
    },
  );
  assert.equal(server.meetingAnswers.length, answers);
});

test('the migration readers read with a token of the provider, through the same token cache', async () => {
  const { stores } = agent;
  const tokenSecretRef = stores.secrets.set(
    JSON.stringify({
      provider: 'microsoft',
      clientId: 'voldrane-graph',
      refreshToken: await graphRefreshToken('dr.martin@exemple.test'),
      audience: 'graph',
      lomerandSource: true,
    }),
  );
  server.calendars.push({
    id: 'cal-m',
    name: 'Consultations',
    hexColor: '#AA0000',
    owner: { address: 'dr.martin@exemple.test' },
    isDefaultCalendar: true,
  });
  const tokens = createTokenCache({
    secrets: stores.secrets,
    endpoints: { microsoft: { authorizationUrl: oidc.authorizationUrl, tokenUrl: oidc.tokenUrl } },
  });
  const source = graphMigrationSource(
    { accountId: 'source', tokenSecretRef },
    { tokens, baseUrl: server.baseUrl },
  );
  assert.deepEqual(await source.listCalendars(), [
    { id: 'cal-m', displayName: 'Consultations', color: '#aa0000' },
  ]);
  const mailToken = stores.secrets.set(
    JSON.stringify({ provider: 'microsoft', clientId: 'voldrane-graph', refreshToken: 'r' }),
  );
  await assert.rejects(
    graphMigrationSource(
      { accountId: 'source', tokenSecretRef: mailToken },
      { tokens, baseUrl: server.baseUrl },
    ).listCalendars(),
    { name: 'OAuthGrantAudienceError' },
  );
});
