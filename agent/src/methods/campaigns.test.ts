import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  writeMaildir,
  type RunningDovecot,
  type TestCA,
  keyedAgentEnv,
  startAgent,
  type AgentCaller,
  type AgentProcess,
} from '@voldrane/testkit';
import { ImapConnection } from '../mail/imap-transport.ts';
import { MemorySecretStore } from '../stores/secrets.ts';

const CAMPAIGN = 'lomerand:ancien->nouveau';
const crlf = (text: string) => text.replace(/\r?\n/g, '\r\n');
const mail = (n: number) =>
  crlf(
    `Message-ID: <m${n}@cabinet.fr>\nFrom: secretariat@cabinet.fr\nTo: dr@cabinet.fr\nSubject: Compte rendu ${n}\nDate: Tue, 3 Mar 2026 1${n}:00:00 +0000\n\nTexte ${n}.\n`,
  );

let ca: TestCA;
let home: { path: string; remove: () => void };
let data: { path: string; remove: () => void };
let dovecot: RunningDovecot;
const key = randomBytes(32).toString('hex');
let agent: AgentProcess | null = null;
let call: AgentCaller;
const secrets = new MemorySecretStore();
const password = secrets.set('pw');

/** The agent on the test's data folder, always with the same store key. */
function startOnData(): void {
  agent = startAgent(keyedAgentEnv(data.path, ca));
  agent.write(`${key}\n`);
  const running = agent;
  let nextId = 1;
  call = async (method, params = {}) => {
    const id = nextId++;
    running.request(id, method, params);
    const reply = await running.reply(id);
    if (reply.error) throw new Error((reply.error as { message: string }).message);
    return reply.result;
  };
}

async function addAccounts(): Promise<void> {
  const { ref } = (await call('setSecret', { value: 'pw' })) as { ref: string };
  for (const user of ['ancien', 'nouveau'])
    await call('addAccount', {
      accountId: user,
      fromAddress: `${user}@cabinet.fr`,
      endpoints: {
        imapHost: '127.0.0.1',
        imapPort: dovecot.imapsPort,
        smtpHost: '127.0.0.1',
        smtpPort: 1,
      },
      tls: { mode: 'implicit-tls' },
      username: user,
      passwordSecretRef: ref,
    });
}

const imap = (user: string) =>
  ImapConnection.open(
    {
      accountId: `test-${user}`,
      endpoints: { imapHost: '127.0.0.1', imapPort: dovecot.imapsPort },
      tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
      auth: { username: user, passwordSecretRef: password },
    },
    { secrets, anchors: { igcSante: [ca.cert] } },
  );

/** Subjects and whether flagged, per folder of a mailbox. */
async function contents(user: string, folders: string[]) {
  const connection = await imap(user);
  try {
    const out: Record<string, string[]> = {};
    for (const folder of folders) {
      const snapshot = await connection.fetchUidSnapshot(folder);
      const envelopes = await connection.fetchEnvelopes(folder, snapshot.uids);
      out[folder] = envelopes
        .map((e) => `${e.subject}${e.flags.includes('\\Flagged') ? ' ★' : ''}`)
        .sort();
    }
    return out;
  } finally {
    connection.close();
  }
}

before(async () => {
  ca = makeTestCA('Voldrane Campaign Test CA');
  home = tempDir('voldrane-campaign-home-');
  data = tempDir('voldrane-campaign-data-');
  writeMaildir(home.path, 'ancien', '', 2, (i) => ({ source: mail(i + 1) }));
  writeMaildir(home.path, 'nouveau', '', 0);
  writeMaildir(home.path, 'relais', '', 2, (i) => ({ source: mail(i + 4) }));
  writeMaildir(home.path, 'cible', '', 0);
  dovecot = await startDovecot({
    ...ca.issue('imap', ['IP:127.0.0.1']),
    homeRoot: home.path,
    users: ['ancien', 'nouveau', 'relais', 'cible'].map((user) => ({ user, password: 'pw' })),
    pop3: {},
  });
  startOnData();
  await addAccounts();
});

after(async () => {
  agent?.kill();
  await dovecot?.stop();
  home?.remove();
  data?.remove();
  ca?.remove();
});

test('a campaign copies mail pass after pass, and its history outlives a restart', async () => {
  const refusals: [Record<string, unknown>, string][] = [
    [
      { campaignId: 'x', sourceAccountId: 'ancien', targetAccountId: 'ancien' },
      'LOMERAND : la boîte source et la boîte cible doivent être deux comptes distincts.',
    ],
    [
      { campaignId: 'lomerand-configs', sourceAccountId: 'ancien', targetAccountId: 'nouveau' },
      'LOMERAND : identifiant de campagne réservé : "lomerand-configs".',
    ],
    [
      {
        campaignId: 'x',
        sourceAccountId: 'ancien',
        targetAccountId: 'nouveau',
        intervalMinutes: 4,
      },
      'Intervalle LOMERAND trop court : au moins 5 minutes entre deux cycles.',
    ],
    [{ campaignId: 'x', sourceAccountId: 'ancien', targetAccountId: 'inconnu' }, 'inconnu'],
  ];
  for (const [params, text] of refusals)
    await assert.rejects(call('lomerandStart', params), (error: Error) =>
      error.message.includes(text),
    );
  await assert.rejects(
    call('lomerandConfigSave', {
      campaignId: 'lomerand-configs',
      sourceAccountId: 'a',
      targetAccountId: 'b',
    }),
    {
      message: 'LOMERAND : identifiant de campagne réservé : "lomerand-configs".',
    },
  );
  await assert.rejects(call('lomerandRunNow', { campaignId: CAMPAIGN }), {
    message: `Campagne LOMERAND inconnue ou arrêtée : "${CAMPAIGN}".`,
  });

  const started = Date.now();
  const config = { campaignId: CAMPAIGN, sourceAccountId: 'ancien', targetAccountId: 'nouveau' };
  assert.deepEqual(await call('lomerandStart', config), { campaignId: CAMPAIGN });
  await call('lomerandConfigSave', config);
  // The first pass started with the campaign; "now" joins it or runs the next.
  await call('lomerandRunNow', { campaignId: CAMPAIGN });
  assert.deepEqual(await contents('nouveau', ['INBOX']), {
    INBOX: ['Compte rendu 1', 'Compte rendu 2'],
  });

  // At the source: a new message, a flag, a move into a new folder.
  const source = await imap('ancien');
  try {
    await source.appendMessage('INBOX', Buffer.from(mail(3)));
    const { uids } = await source.fetchUidSnapshot('INBOX');
    await source.setFlags('INBOX', [uids[0]!], { flagged: true });
    await source.createMailbox('Archives');
    await source.moveMessages('INBOX', [uids[1]!], 'Archives');
  } finally {
    source.close();
  }
  const pass = (await call('lomerandRunNow', { campaignId: CAMPAIGN })) as {
    volets: { volet: string; status: string; copied: number; updated: number }[];
  };
  assert.deepEqual(
    pass.volets.map((v) => [v.volet, v.status, v.copied, v.updated]),
    [
      ['mail', 'ok', 1, 2],
      ['calendar', 'skipped', 0, 0],
      ['contacts', 'skipped', 0, 0],
    ],
  );
  assert.deepEqual(await contents('nouveau', ['INBOX', 'Archives']), {
    INBOX: ['Compte rendu 1 ★', 'Compte rendu 3'],
    Archives: ['Compte rendu 2'],
  });

  const status = (await call('lomerandStatus', { campaignId: CAMPAIGN })) as Record<string, any>;
  assert.deepEqual(
    [status.running, status.lastErrorName, status.intervalMinutes, status.cycling],
    [true, null, 15, false],
  );
  // Two passes, or three when the first had ended before "now" was asked.
  const passes = status.history.length;
  assert.ok(passes === 2 || passes === 3, String(passes));
  const next = Date.parse(status.nextCycleAt) - started;
  assert.ok(next > 14 * 60_000 && next <= 15 * 60_000 + 5_000, String(next));

  // A restart: the configuration and the history stay, nothing runs until started again.
  agent!.endInput();
  await agent!.exited();
  startOnData();
  await addAccounts();
  assert.deepEqual(await call('lomerandConfigList'), [config]);
  const after = (await call('lomerandStatus', { campaignId: CAMPAIGN })) as Record<string, any>;
  assert.deepEqual([after.running, after.nextCycleAt, after.history.length], [false, null, passes]);
  await call('lomerandStop', { campaignId: CAMPAIGN });
  await call('lomerandConfigRemove', { campaignId: CAMPAIGN });
  assert.deepEqual(await call('lomerandConfigList'), []);
});

test("a POP3 account's local mailbox is a campaign's source", async () => {
  const { ref } = (await call('setSecret', { value: 'pw' })) as { ref: string };
  const add = (user: string, protocol: string | undefined, port: number) =>
    call('addAccount', {
      accountId: user,
      fromAddress: `${user}@cabinet.fr`,
      ...(protocol ? { protocol } : {}),
      endpoints: { imapHost: '127.0.0.1', imapPort: port, smtpHost: '127.0.0.1', smtpPort: 1 },
      tls: { mode: 'implicit-tls' },
      username: user,
      passwordSecretRef: ref,
    });
  await add('relais', 'pop3', dovecot.pop3sPort!);
  await add('cible', undefined, dovecot.imapsPort);
  // The relay first brings the server's messages into the local mailbox.
  const relayed = async () =>
    ((await call('pop3RelayStatuses')) as Record<string, { lastSuccessAt?: string }>).relais
      ?.lastSuccessAt;
  for (let i = 0; i < 300 && !(await relayed()); i++) await new Promise((r) => setTimeout(r, 100));

  const config = { campaignId: 'pop', sourceAccountId: 'relais', targetAccountId: 'cible' };
  await call('lomerandStart', config);
  const pass = (await call('lomerandRunNow', { campaignId: 'pop' })) as {
    volets: { volet: string; status: string }[];
  };
  await call('lomerandStop', { campaignId: 'pop' });
  assert.equal(pass.volets[0]!.status, 'ok');
  assert.deepEqual(await contents('cible', ['INBOX']), {
    INBOX: ['Compte rendu 4', 'Compte rendu 5'],
  });
});

test('without a data folder every campaign method fails', async () => {
  const bare = startAgent({ VOLDRANE_AGENT_DATA_DIR: '' });
  try {
    bare.request(1, 'lomerandConfigList', {});
    const reply = await bare.reply(1);
    assert.deepEqual(reply.error, {
      kind: 'internal',
      message: "LOMERAND exige le magasin chiffré de l'agent (VOLDRANE_AGENT_DATA_DIR).",
    });
  } finally {
    bare.kill();
  }
});
