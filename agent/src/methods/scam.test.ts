import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import {
  makeEd25519Key,
  makeTestCA,
  startDovecot,
  startHttpsServer,
  tempDir,
  writeMaildir,
  type Ed25519Key,
  type RunningDovecot,
  type RunningHttpsServer,
  type TestCA,
} from '@voldrane/testkit';
import { methodGroups, type GroupsUnderTest } from '../testing.ts';
import { accountsMethods } from './accounts.ts';
import { assistantMethods } from './assistant.ts';
import { mailMethods } from './mail.ts';
import { scamMethods, type ScamHooks } from './scam.ts';
import { REFERENTIALS_FILE, loadSavedReferentials } from '../scam/referentials.ts';

let ca: TestCA;
let server: RunningHttpsServer;
let dovecot: RunningDovecot;
let key: Ed25519Key;
let home: { path: string; remove: () => void };
let data: { path: string; remove: () => void };
let agent: GroupsUnderTest;
const hooks: ScamHooks = {};

const crlf = (text: string) => text.replace(/\r?\n/g, '\r\n');
const MESSAGES = [
  crlf(
    'Message-ID: <colis-1@livraison-express.top>\nFrom: "La Poste" <suivi@livraison-express.top>\nTo: martin@cabinet.fr\nSubject: Votre colis est bloqué\nDate: Tue, 10 Mar 2026 09:00:00 +0000\nContent-Type: text/plain; charset=utf-8\n\nRéglez les frais sous 24h avec votre carte bancaire : https://colis-regler.example/pay\n',
  ),
  crlf(
    'From: secretariat@cabinet.fr\nTo: martin@cabinet.fr\nSubject: Planning de la semaine\nDate: Tue, 10 Mar 2026 10:00:00 +0000\n\nBonjour, voici le planning.\n',
  ),
];

function signedLists(genere: string, extra: Record<string, unknown> = {}) {
  const document = Buffer.from(
    JSON.stringify({
      schema: 'bristane.referentiels/1',
      genere,
      brands: { 'la poste': ['laposte.fr'] },
      aliases: {},
      noms: { 'la poste': 'La Poste' },
      esp: [],
      expressions: { fr: { urgence: ['sous \\d+ ?h'], demande: ['carte bancaire'] } },
      langues: ['fr'],
      canaux_compromis: [],
      domaines_frauduleux: [
        {
          domaine: 'colis-regler.example',
          motif: 'faux paiement de frais de livraison',
          source: {
            date: '2026-03-01',
            libelle: 'Cellule anti-fraude',
            url: 'https://exemple.fr/alerte',
          },
        },
      ],
      ...extra,
    }),
  );
  return { document, signature: key.sign(document) };
}

function publish(lists: { document: Buffer; signature: string }) {
  server.route('/bristane/referentiels.json', { body: lists.document });
  server.route('/bristane/referentiels.json.sig', { body: lists.signature });
}

before(async () => {
  ca = makeTestCA('Voldrane Scam Test CA');
  // The agent's requests trust the system store; the test adds its authority to it.
  setDefaultCACertificates([...getCACertificates('default'), ca.cert]);
  server = await startHttpsServer({ ca });
  key = makeEd25519Key();
  home = tempDir('voldrane-scam-home-');
  data = tempDir('voldrane-scam-data-');
  writeMaildir(home.path, 'martin', '', MESSAGES.length, (i) => ({ source: MESSAGES[i]! }));
  const cert = ca.issue('imap', ['IP:127.0.0.1']);
  dovecot = await startDovecot({
    ...cert,
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
  process.env.VOLDRANE_IGC_SANTE_PEM = ca.certFile;
  agent = methodGroups([accountsMethods, mailMethods, scamMethods, assistantMethods], hooks, {
    persistence: { dataDir: data.path } as never,
    scam: {
      referentialsOrigin: server.origin,
      referentialsKey: key.publicKey,
      serviceOrigin: server.origin,
    },
  });
  agent.stores.accounts.saveAccountRecord({
    account: { id: 'cab' },
    identity: {},
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 0,
  });
  await agent.call('addAccount', {
    accountId: 'cab',
    fromAddress: 'martin@cabinet.fr',
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: 1,
    },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    username: 'martin',
    passwordSecretRef: agent.stores.secrets.set('pw'),
  });
});

after(async () => {
  await agent?.close();
  await dovecot?.stop();
  await server?.close();
  key?.remove();
  home?.remove();
  data?.remove();
  ca?.remove();
});

async function inboxMessages(): Promise<{ id: string; subject: string }[]> {
  for (let attempt = 0; attempt < 100; attempt++) {
    const listed = (await agent.call('listMessages', { accountId: 'cab', folder: 'INBOX' })) as {
      messages?: { id: string; subject: string }[];
    };
    const messages = listed.messages ?? (listed as unknown as { id: string; subject: string }[]);
    if (Array.isArray(messages) && messages.length === MESSAGES.length) return messages;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('messages not listed');
}

test('a message is checked, its note kept and shown again in the reader’s language', async () => {
  const messages = await inboxMessages();
  const parcel = messages.find((m) => m.subject.startsWith('Votre colis'))!;
  const params = {
    accountId: 'cab',
    messageId: parcel.id,
    messageIdHeader: ' <colis-1@livraison-express.top> ',
  };
  assert.equal(await agent.call('bristaneNote', { ...params, locale: 'fr' }), null);
  const view = (await agent.call('bristaneCheck', { ...params, locale: 'fr-FR' })) as any;
  assert.deepEqual(
    [view.note.score, view.niveau, view.signaux.map((s: any) => s.code)],
    [65, 'Arnaque probable', ['usurpation_marque', 'urgence_et_demande']],
  );
  const english = (await agent.call('bristaneNote', { ...params, locale: 'en-GB' })) as any;
  assert.deepEqual([english.niveau, english.note.analyseLe], ['Likely scam', view.note.analyseLe]);
  assert.equal(
    await agent.call('bristaneNote', { ...params, messageIdHeader: '<autre@x>', locale: 'fr' }),
    null,
  );
});

test('signed lists: applied, kept, refused when unsigned or hostile, left in force when unreachable', async () => {
  const refresh = () => hooks.refreshScamLists!();
  assert.equal(await refresh(), 'unreachable');
  await agent.call('setWorkOffline', { offline: true });
  const asked = server.hits.length;
  assert.equal(await refresh(), 'offline');
  assert.equal(server.hits.length, asked, 'working offline, nothing is asked');
  await agent.call('setWorkOffline', { offline: false });

  const first = signedLists('2026-03-01T00:00:00Z');
  publish(first);
  assert.equal(await refresh(), 'applied');
  assert.ok(agent.logs.includes('[bristane] référentiels à jour : 2026-03-01T00:00:00Z'));
  assert.deepEqual(readFileSync(join(data.path, REFERENTIALS_FILE)), first.document);
  assert.ok(!existsSync(join(data.path, `${REFERENTIALS_FILE}.tmp`)));
  assert.equal(await refresh(), 'unchanged');

  const refusals: [string, { document: Buffer; signature: string }][] = [
    ['signature invalide', { ...signedLists('2026-04-01T00:00:00Z'), signature: first.signature }],
    ['format inconnu', signedLists('2026-04-01T00:00:00Z', { schema: 'autre/1' })],
    ['forme invalide', signedLists('2026-04-01T00:00:00Z', { genere: '2026-04-01 00:00' })],
    [
      'forme invalide',
      signedLists('2026-04-01T00:00:00Z', {
        expressions: { fr: { urgence: ['(a+)+$'], demande: ['iban'] } },
      }),
    ],
  ];
  for (const [text, lists] of refusals) {
    publish(lists);
    assert.equal(await refresh(), 'rejected', text);
    assert.ok(agent.logs.includes(`référentiels Bristane : ${text}`), text);
  }
  assert.deepEqual(readFileSync(join(data.path, REFERENTIALS_FILE)), first.document);

  // The next start applies the saved copy, if it still verifies with the pinned key.
  const saved = { origin: server.origin, dataDir: data.path };
  assert.equal(
    (await loadSavedReferentials({ ...saved, publicKey: key.publicKey }))?.genere,
    '2026-03-01T00:00:00Z',
  );
  const other = makeEd25519Key();
  assert.equal(await loadSavedReferentials({ ...saved, publicKey: other.publicKey }), null);
  other.remove();

  // The downloaded lists are in force: the fraudulent site of the list is now recognised.
  const parcel = (await inboxMessages()).find((m) => m.subject.startsWith('Votre colis'))!;
  const view = (await agent.call('bristaneCheck', {
    accountId: 'cab',
    messageId: parcel.id,
    locale: 'fr',
  })) as any;
  assert.ok(view.signaux.some((s: any) => s.code === 'lien_site_frauduleux_signale'));
});

test('reports and legitimate domains reach the scam service only with valid fields', async () => {
  const parcel = (await inboxMessages()).find((m) => m.subject.startsWith('Votre colis'))!;
  server.route('/bristane-api/signalement.php', { method: 'POST', body: '{}' });
  server.route('/bristane-api/legitime.php', {
    method: 'POST',
    body: '',
    status: 302,
    headers: { location: '/' },
  });
  const key = 'cle_0123456789abcdef';
  assert.deepEqual(
    await agent.call('bristaneReport', {
      accountId: 'cab',
      messageId: parcel.id,
      nature: 'inconnue',
      reportKey: key,
    }),
    { sent: true },
  );
  const report = server.requests.at(-1)!;
  assert.equal(report.headers['content-type'], 'application/json');
  assert.deepEqual(JSON.parse(report.body.toString()), {
    cle_signalement: key,
    empreinte: report.body.toString().match(/"empreinte":"([0-9a-f]{32})"/)![1],
    domaine: 'livraison-express.top',
    hotes: ['colis-regler.example'],
    canal: 'mail',
    nature: 'arnaque',
  });

  const before = server.requests.length;
  for (const params of [
    { domain: 'localhost', signals: ['usurpationMarque'], engine: '1.6.0' },
    { domain: 'cabinet.fr', signals: [], engine: '1.6.0' },
    { domain: 'cabinet.fr', signals: ['a b'], engine: '1.6.0' },
  ]) {
    assert.deepEqual(await agent.call('bristaneLegitimate', params), { sent: false });
  }
  assert.equal(server.requests.length, before, 'nothing invalid is sent');
  assert.deepEqual(
    await agent.call('bristaneLegitimate', {
      domain: ' Cabinet.FR ',
      signals: ['usurpationMarque', 'usurpation_marque', 'lienRaccourci'],
      engine: '1.6.0',
    }),
    { sent: false },
    'a redirect counts as not sent',
  );
  assert.deepEqual(JSON.parse(server.requests.at(-1)!.body.toString()), {
    domaine: 'cabinet.fr',
    signaux: ['usurpation_marque', 'lien_raccourci'],
    moteur: '1.6.0',
    source: 'voldrane',
  });
});

test('the assistant keeps user and assistant turns with text, the last 200', async () => {
  assert.deepEqual(await agent.call('assistantHistoryLoad'), []);
  const turns = [
    { role: 'system', content: 'ignoré' },
    { role: 'user', content: '   ' },
    { role: 'user', content: 'x'.repeat(25_000) },
    ...Array.from({ length: 205 }, (_, i) => ({
      role: i % 2 ? 'assistant' : 'user',
      content: `tour ${i}`,
    })),
  ];
  await agent.call('assistantHistorySave', { turns });
  const kept = (await agent.call('assistantHistoryLoad')) as { content: string }[];
  assert.equal(kept.length, 200);
  assert.deepEqual([kept[0]!.content, kept.at(-1)!.content], ['tour 5', 'tour 204']);
});

test('the lists come from the update server the shell names, under its path; with none, nothing is asked', async () => {
  const before = process.env.VOLDRANE_UPDATE_ORIGIN;
  const hits = () => server.hits.filter((h) => h.includes('referentiels')).length;
  try {
    const cases: [string | undefined, string[]][] = [
      [`${server.origin}/miroir`, ['/miroir/bristane/referentiels.json']],
      [undefined, []],
    ];
    for (const [origin, asked] of cases) {
      if (origin === undefined) delete process.env.VOLDRANE_UPDATE_ORIGIN;
      else process.env.VOLDRANE_UPDATE_ORIGIN = origin;
      const groups: ScamHooks = {};
      const alone = methodGroups([scamMethods], groups as never, {
        scam: { referentialsKey: key.publicKey },
      });
      try {
        const seen = server.hits.length;
        const outcome = await groups.refreshScamLists!();
        const paths = server.hits.slice(seen).filter((h) => !h.endsWith('.sig'));
        assert.deepEqual(paths, asked, String(origin));
        if (origin === undefined) assert.equal(outcome, 'no-origin');
        else assert.notEqual(outcome, 'no-origin');
      } finally {
        await alone.close();
      }
    }
    assert.ok(hits() > 0);
  } finally {
    if (before === undefined) delete process.env.VOLDRANE_UPDATE_ORIGIN;
    else process.env.VOLDRANE_UPDATE_ORIGIN = before;
  }
});
