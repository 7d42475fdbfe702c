import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { join } from 'node:path';
import { ImapFlow } from 'imapflow';
import {
  startTestMailServers,
  tempDir,
  writeMaildir,
  type RunningDovecot,
  type TestCA,
  type TestMailServers,
  keyedAgentEnv,
  startAgent,
  type AgentProcess,
} from '@voldrane/testkit';
import { SqlCipherSearchIndexStore, type SemanticIndex } from '../stores/search-index.ts';
import { writeTinyModel } from './tiny-model.ts';

const b64 = (text: string) =>
  Buffer.from(text, 'utf8')
    .toString('base64')
    .replace(/.{1,76}/g, '$&\r\n');

/** A message from its own sender (no term shared through the addresses), lines in CRLF. */
function mail(n: number, subject: string, rest: string): string {
  return (
    `From: doc${n}@cab${n}\r\nTo: patient${n}@dom${n}\r\nSubject: ${subject}\r\n` +
    `Message-ID: <sim${n}@cab${n}>\r\nDate: Mon, 7 Dec 2026 09:${String(10 + n).padStart(2, '0')}:00 +0100\r\n` +
    `MIME-Version: 1.0\r\n${rest}`
  );
}

const plain = (body: string) => `Content-Type: text/plain; charset=utf-8\r\n\r\n${body}\r\n`;

const MAILBOX = [
  mail(
    0,
    'Douleur thoracique',
    'Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n' +
      'Patient vu pour douleur poitrine, ECG =C3=A0 pr=C3=A9voir.\r\n',
  ),
  mail(1, 'Douleur poitrine', plain('Douleur poitrine au repos, ECG normal.')),
  mail(
    2,
    'Examen',
    'Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n' +
      b64('<html><body><p>Demande de <b>scintigraphie</b> osseuse.</p></body></html>'),
  ),
  mail(
    3,
    'Pièce jointe',
    'Content-Type: multipart/mixed; boundary="sep"\r\n\r\n--sep\r\n' +
      plain('Voir le document joint.') +
      '--sep\r\nContent-Type: text/plain; name="note.txt"\r\nContent-Disposition: attachment; filename="note.txt"\r\n' +
      `Content-Transfer-Encoding: base64\r\n\r\n${b64('motcache confidentiel')}--sep--\r\n`,
  ),
  mail(4, 'Facture honoraires', plain('Facture des honoraires, règlement par chèque.')),
  mail(5, 'Scintigraphie', plain('Résultat attendu.')),
  mail(6, 'Motcache', plain('Rien de plus.')),
  mail(7, 'Facture honoraires bis', plain('Seconde facture des honoraires.')),
];

interface Summary {
  id: string;
  folder: string;
  subject: string;
}

let servers: TestMailServers;
let ca: TestCA;
let dovecot: RunningDovecot;

before(async () => {
  servers = await startTestMailServers({
    prefix: 'voldrane-similar-home-',
    users: [
      { user: 'lexique', password: 'pw-lexique' },
      { user: 'sens', password: 'pw-sens' },
    ],
    fill: (homeRoot) => {
      for (const user of ['lexique', 'sens']) {
        writeMaildir(homeRoot, user, '', MAILBOX.length, (i) => ({ source: MAILBOX[i]! }));
        writeMaildir(homeRoot, user, 'Archives');
      }
    },
  });
  ({ ca, dovecot } = servers);
});

after(async () => {
  await servers?.stop();
});

/** A real agent on a data folder, under its key; `call` answers the result or throws the error text. */
function agentOn(dataDir: string, key: string, env: NodeJS.ProcessEnv = {}) {
  const agent = startAgent({ ...keyedAgentEnv(dataDir, ca), ...env });
  agent.write(`${key}\n`);
  let id = 0;
  const call = async (method: string, params: Record<string, unknown> = {}): Promise<any> => {
    const n = ++id;
    agent.request(n, method, params);
    const reply = await agent.reply(n);
    if (reply.error) throw new Error((reply.error as { message: string }).message);
    return reply.result;
  };
  return { agent, call };
}

/** Delivers a message to a user's inbox from another IMAP connection, as new mail arrives. */
async function appendTo(user: string, source: string): Promise<void> {
  const client = new ImapFlow({
    host: '127.0.0.1',
    port: dovecot.imapsPort,
    secure: true,
    auth: { user, pass: `pw-${user}` },
    tls: { ca: [ca.cert] },
    logger: false,
  });
  await client.connect();
  await client.append('INBOX', source);
  await client.logout();
}

async function until<T>(
  probe: () => Promise<T | undefined>,
  what: string,
  ms = 60_000,
): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const found = await probe();
    if (found !== undefined) return found;
    if (Date.now() > deadline) throw new Error(`délai dépassé : ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

/** Opens the account and waits for its first synchronisation; answers its inbox by subject. */
async function openAccount(
  call: (method: string, params?: Record<string, unknown>) => Promise<any>,
  user: string,
): Promise<Map<string, Summary>> {
  const { ref } = await call('setSecret', { value: `pw-${user}` });
  await call('addAccount', {
    accountId: user,
    fromAddress: `${user}@example.org`,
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
  await until(async () => {
    const statuses = await call('firstSyncStatuses');
    return statuses[user]?.state === 'done' ? true : undefined;
  }, 'première synchronisation');
  const listed: Summary[] = await call('listMessages', { accountId: user, folder: 'INBOX' });
  return new Map(listed.map((m) => [m.subject, m]));
}

test(
  'without vectors the neighbours are lexical, read from the decoded text, and follow moves and deletions',
  { timeout: 180_000 },
  async () => {
    const data = tempDir('voldrane-similar-data-');
    const { agent, call } = agentOn(data.path, randomBytes(32).toString('hex'));
    try {
      const inbox = await openAccount(call, 'lexique');
      const id = (subject: string) => inbox.get(subject)!.id;
      // Opening a message caches its body, which the index reads.
      for (const subject of ['Examen', 'Pièce jointe', 'Douleur thoracique'])
        await call('getMessage', { accountId: 'lexique', messageId: id(subject) });
      const similar = async (subject: string): Promise<Summary[]> =>
        call('findSimilarMessages', { accountId: 'lexique', messageId: id(subject) });

      // A word of the base64 HTML body is found; a word of the attachment is not.
      assert.deepEqual(
        (await similar('Scintigraphie')).map((m) => m.subject),
        ['Examen'],
      );
      assert.deepEqual(await similar('Motcache'), []);
      const near = await similar('Douleur poitrine');
      assert.equal(near[0]?.subject, 'Douleur thoracique');
      assert.equal(near[0]?.folder, 'INBOX');
      assert.deepEqual(
        (
          await call('findSimilarMessages', {
            accountId: 'lexique',
            messageId: id('Douleur poitrine'),
            limit: 1,
          })
        ).length,
        1,
      );
      assert.match(
        agent.stderr(),
        /^\[index\] \d+ ms — relecture des vecteurs \d+ ms, élagage \d+ ms \(dont \d+ ms de travail\), écriture \d+ ms \(8 message\(s\) lu\(s\), 0 élagué\(s\)\)$/m,
      );

      assert.deepEqual(
        (await similar('Facture honoraires bis')).map((m) => m.subject),
        ['Facture honoraires'],
      );
      await call('moveMessage', {
        accountId: 'lexique',
        messageId: id('Douleur thoracique'),
        destFolder: 'Archives',
      });
      await call('deleteMessage', { accountId: 'lexique', messageId: id('Facture honoraires') });
      const moved = await until(async () => {
        const found = (await similar('Douleur poitrine')).find(
          (m) => m.subject === 'Douleur thoracique',
        );
        return found?.folder === 'Archives' ? found : undefined;
      }, 'le message déplacé dans son nouveau dossier');
      assert.notEqual(moved.id, id('Douleur thoracique'));
      assert.deepEqual(
        (await similar('Facture honoraires bis')).map((m) => m.subject),
        [],
        'the deleted message is gone',
      );

      // New mail goes through the rules, then into the index, then is announced where it ended.
      await call('saveRule', {
        accountId: 'lexique',
        rule: {
          id: 'classer',
          name: 'Classer',
          enabled: true,
          order: 0,
          match: 'all',
          conditions: [{ field: 'subject', operator: 'contains', value: 'classer' }],
          actions: [{ kind: 'move', destFolderId: 'lexique:Archives' }],
          stopProcessing: true,
        },
      });
      await call('subscribe', { accountId: 'lexique', folder: 'INBOX' });
      await call('subscribe', { accountId: 'lexique', folder: 'Archives' });
      await appendTo(
        'lexique',
        mail(9, 'A classer : douleur poitrine', plain('Douleur poitrine, ECG.')),
      );
      const added = await until(async () => {
        const event = agent
          .messages()
          .find(
            (m) => m.event === 'mail-change' && (m.payload as any).event.type === 'message-added',
          );
        return event
          ? ((event.payload as any).event as { folder: string; message: Summary })
          : undefined;
      }, 'message-added');
      assert.equal(added.folder, 'Archives');
      assert.equal(added.message.folder, 'Archives');
      // The announced id is the moved copy's until the server's copy replaces it:
      // the message is looked up by subject, and again if its id changed meanwhile.
      const neighbours = await until(async () => {
        const filed: Summary[] = await call('listMessages', {
          accountId: 'lexique',
          folder: 'Archives',
        });
        const current = filed.find((m) => m.subject === 'A classer : douleur poitrine');
        if (!current) return undefined;
        const found: Summary[] = await call('findSimilarMessages', {
          accountId: 'lexique',
          messageId: current.id,
        });
        return found.length ? { current, found } : undefined;
      }, 'les voisins du message classé');
      assert.ok(neighbours.found.some((m) => m.subject === 'Douleur poitrine'));
      assert.ok(neighbours.found.every((m) => m.id !== neighbours.current.id));

      await assert.rejects(
        call('findSimilarMessages', { accountId: 'inconnu', messageId: 'x' }),
        /Compte agent inconnu ou non connecté : "inconnu"/,
      );
    } finally {
      agent.kill();
      data.remove();
    }
  },
);

test(
  'with the neural model the agent embeds the mailbox in its worker, indexes new mail and writes it, and never reaches the network',
  { timeout: 600_000 },
  async () => {
    const data = tempDir('voldrane-similar-data-');
    const models = tempDir('voldrane-similar-model-');
    const requests: string[] = [];
    const proxy: Server = createServer((req, res) => {
      requests.push(`${req.method} ${req.url}`);
      res.statusCode = 502;
      res.end();
    });
    proxy.on('connect', (req, socket) => {
      requests.push(`CONNECT ${req.url}`);
      socket.destroy();
    });
    await new Promise<void>((resolve) => proxy.listen(0, '127.0.0.1', resolve));
    const proxyUrl = `http://127.0.0.1:${(proxy.address() as AddressInfo).port}`;
    const key = randomBytes(32).toString('hex');
    const env = {
      VOLDRANE_EMBEDDING_MODEL_DIR: writeTinyModel(models.path),
      NODE_USE_ENV_PROXY: '1',
      HTTP_PROXY: proxyUrl,
      HTTPS_PROXY: proxyUrl,
      http_proxy: proxyUrl,
      https_proxy: proxyUrl,
    };
    let agent: AgentProcess | undefined;
    try {
      // Semantic search switched on in the settings, read at the next start.
      const first = agentOn(data.path, key, env);
      agent = first.agent;
      await first.agent.logLine(/^\[recherche\] par le sens : /);
      const settings = await first.call('getSettings');
      await first.call('saveSettings', {
        settings: { ...settings, search: { ...settings.search, semantic: true } },
      });
      first.agent.endInput();
      await first.agent.exited();

      const second = agentOn(data.path, key, env);
      agent = second.agent;
      const { call } = second;
      await agent.logLine(/^\[recherche\] par le sens : active \(mémoire du poste \d+ Go\)$/);
      const inbox = await openAccount(call, 'sens');
      const id = (subject: string) => inbox.get(subject)!.id;
      const near: Summary[] = await call('findSimilarMessages', {
        accountId: 'sens',
        messageId: id('Douleur poitrine'),
      });
      await agent.logLine(
        /^\[voldrane-ingest-agent \+\d+\.\ds\] modèle de la recherche par le sens prêt dans son propre fil$/,
      );
      await agent.logLine(
        /^\[voldrane-ingest-agent \+\d+\.\ds\] embedder neuronal chargé : tiny@q8$/,
      );
      assert.equal(near.length, MAILBOX.length - 1, 'every other message has a vector');

      const stored = async (): Promise<SemanticIndex | null> => {
        const store = new SqlCipherSearchIndexStore(join(data.path, 'sens.search.sqlite'), key);
        try {
          return (await store.loadSemantic('tiny@q8-t128')) as SemanticIndex | null;
        } finally {
          store.close();
        }
      };
      await until(
        async () => ((await stored())?.documents.length === MAILBOX.length ? true : undefined),
        'les vecteurs écrits',
      );

      // New mail, heard by IDLE on the watched inbox.
      await call('subscribe', { accountId: 'sens', folder: 'INBOX' });
      await appendTo(
        'sens',
        mail(8, 'Douleur poitrine encore', plain('Nouvelle douleur poitrine, ECG demandé.')),
      );
      const added = await until(async () => {
        const event = agent!
          .messages()
          .find(
            (m) => m.event === 'mail-change' && (m.payload as any).event.type === 'message-added',
          );
        return event ? ((event.payload as any).event.message as Summary) : undefined;
      }, 'message-added');
      assert.equal(added.subject, 'Douleur poitrine encore');
      const written = await until(
        async () => {
          const index = await stored();
          return index?.documents.some((d) => d.messageId === added.id) ? index : undefined;
        },
        'le nouveau message dans l’index écrit',
        30_000,
      );
      assert.equal(written.model, 'tiny@q8-t128');
      assert.equal(written.dimensions, 8);
      const again: Summary[] = await call('findSimilarMessages', {
        accountId: 'sens',
        messageId: added.id,
        limit: 3,
      });
      assert.equal(again.length, 3);
      assert.deepEqual(requests, [], 'no request reached the network');
    } finally {
      agent?.kill();
      proxy.close();
      data.remove();
      models.remove();
    }
  },
);
