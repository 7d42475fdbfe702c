import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { languagePack, type DigestPoint } from '@voldrane/pravelon-core';
import {
  fentrumConfigFromEnv,
  hestramoConfigFromEnv,
  quarnelConfigFromEnv,
  safely,
} from './config.ts';
import { FentrumHttpClient, depositAttachment } from './fentrum.ts';
import { HestramoCallError, HestramoClient, hestramoTimeoutUnder } from './hestramo.ts';
import {
  QuarnelHttpClient,
  analyseSansBloquer,
  describeQuarnelCoverage,
  evaluateCoverage,
  parseQuarnelVerdict,
  verifyQuarnelVerdict,
} from './quarnel.ts';

interface Seen {
  method: string;
  url: string;
  headers: IncomingMessage['headers'];
  body: string;
}
type Handler = (req: Seen, res: ServerResponse) => void;

let server: Server;
let base: string;
let handler: Handler = (_req, res) => res.end('{}');
const seen: Seen[] = [];

before(async () => {
  server = createServer((req, res) => {
    let body = '';
    req.on('data', (c) => (body += c));
    req.on('end', () => {
      const s = { method: req.method ?? '', url: req.url ?? '', headers: req.headers, body };
      seen.push(s);
      handler(s, res);
    });
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});
after(() => {
  server.closeAllConnections();
  server.close();
});

const json = (value: unknown) => (_req: Seen, res: ServerResponse) => {
  res.setHeader('content-type', 'application/json');
  res.end(JSON.stringify(value));
};
const point = (text: string): DigestPoint => ({
  kind: 'fact',
  text,
  date: '2026-03-01',
  score: 2,
  provenance: 'body',
  citations: [],
});
const hub = (over: Partial<ConstructorParameters<typeof HestramoClient>[0]> = {}) =>
  new HestramoClient({
    baseUrl: `${base}/v1/`,
    apiKey: 'cle',
    location: 'remote',
    operator: 'user',
    ...over,
  });

test('HESTRAMO: versioned paths once, sovereign and no-training headers, the bearer key', async () => {
  seen.length = 0;
  handler = json({ order: [1, 0] });
  assert.deepEqual(await hub().rank([point('a'), point('b')]), [1, 0]);
  assert.equal(seen[0]!.url, '/v1/condense/rank');
  assert.equal(seen[0]!.headers['x-hestramo-sovereign'], 'true');
  assert.equal(seen[0]!.headers['x-hestramo-training'], 'false');
  assert.equal(seen[0]!.headers['authorization'], 'Bearer cle');
  assert.deepEqual(await hub().rank([]), []);
  assert.equal(seen.length, 1, 'an empty list calls nothing');
  handler = json({ nothing: true });
  await assert.rejects(hub().rank([point('a')]), {
    message: 'Hestramo (Hestramo) : réponse inattendue, aucun ordre exploitable',
  });
});

test('HESTRAMO failures carry their stage: stalled body, refusal with a masked excerpt, no answer', async () => {
  handler = (_req, res) => {
    res.writeHead(200, { 'content-type': 'application/json' });
    res.write('{"order": [');
  };
  await assert.rejects(hub({ timeoutMs: 300 }).rank([point('a')]), (e: unknown) => {
    assert.ok(e instanceof HestramoCallError);
    assert.equal(e.stage, 'client');
    assert.match(e.message, /^Hestramo \(Hestramo\) : corps illisible ou interrompu/);
    return true;
  });
  handler = (_req, res) => {
    res.writeHead(422, 'Unprocessable');
    res.end(
      `Refusé : le texte cite dr.martin@cabinet.fr et https://dossier.interne.test/patient/42 ${'x '.repeat(200)}`,
    );
  };
  await assert.rejects(hub().rank([point('a')]), (e: unknown) => {
    assert.ok(e instanceof HestramoCallError);
    assert.equal(e.stage, 'hub');
    assert.equal(e.status, 422);
    assert.match(
      e.detail!,
      /^Refusé : le texte cite <adresse> et https:\/\/<hôte>\/patient\/42 x x/,
    );
    assert.equal(e.detail!.length, 161);
    assert.doesNotMatch(e.message, /cabinet\.fr|interne\.test/);
    return true;
  });
  const closed = new HestramoClient({
    baseUrl: 'http://127.0.0.1:1',
    location: 'local',
    operator: 'user',
  });
  await assert.rejects(
    closed.translate('a', 'en'),
    (e: unknown) => e instanceof HestramoCallError && e.stage === 'reseau',
  );
  assert.equal(hestramoTimeoutUnder(15_000), 12_000);
  assert.equal(hestramoTimeoutUnder(3000), 1000);
  assert.equal(hestramoTimeoutUnder(60_000, 5000), 5000);
});

test('HESTRAMO chat keeps only an offered action; kind and summary answers', async () => {
  handler = json({
    message: { content: 'Voici.' },
    actions: [{ name: 'effacer-tout' }, { name: 'ouvrir-revue' }],
  });
  const reply = await hub().chat(
    [{ role: 'user', content: 'Ouvre la revue' }],
    [{ id: 'ouvrir-revue', title: 'Ouvrir la revue' }],
  );
  assert.deepEqual(reply, { text: 'Voici.', command: 'ouvrir-revue' });
  const none = await hub().chat(
    [{ role: 'user', content: 'x' }],
    [{ id: 'autre', title: 'Autre' }],
  );
  assert.equal(none.command, undefined);
  const sent = JSON.parse(seen.at(-1)!.body);
  assert.match(sent.messages[0].content, /n'invente jamais d'action hors de celles proposées\.$/);
  await assert.rejects(hub().chat([]), { message: 'Hestramo (Hestramo) : conversation vide' });
  handler = json({ message: { content: '  Facture \n' } });
  assert.equal(
    await hub().suggestKind({
      subject: 'Note',
      excerpt: 'Montant dû',
      kinds: ['facture', 'relance'],
    }),
    'facture',
  );
  handler = json({
    choices: [
      {
        message: {
          content: JSON.stringify({
            sentences: [{ text: 'Bilan normal.', importance: 2, cites: [0] }],
          }),
        },
      },
    ],
  });
  assert.deepEqual(
    await hub().summarize([{ i: 0, text: 'Bilan normal.', span: { start: 0, end: 13 } }]),
    [{ text: 'Bilan normal.', importance: 2, cites: [0] }],
  );
  assert.equal(JSON.parse(seen.at(-1)!.body).response_format.json_schema.name, 'resume_pravelon');
  handler = json({ choices: [{ message: { content: 'pas du JSON' } }] });
  assert.equal(await hub().summarize([{ i: 0, text: 'x', span: { start: 0, end: 1 } }]), undefined);
});

test('FENTRUM: the policy is asked first; a deposit sends the extracted text as .txt', async () => {
  seen.length = 0;
  const client = new FentrumHttpClient({ baseUrl: `${base}/`, apiKey: 'k', spaceId: 'espace-1' });
  const ref = {
    messageId: '<m@x>',
    filename: 'CR DUPONT.pdf',
    contentType: 'application/pdf',
    date: '2026-03-01',
    from: 'labo@bio.test',
    text: 'Glycémie 1,1 g/l',
  };
  const denied = await depositAttachment(client, ref, 'sensitive', {
    id: 'Fentrum',
    location: 'remote',
    operator: 'vendor',
    purpose: 'archive',
  });
  assert.equal(denied.status, 'denied');
  assert.equal(seen.length, 0, 'no network call');
  handler = json({ id: 'doc-7', url: 'https://fentrum.test/doc-7' });
  const done = await depositAttachment(client, ref, 'standard', {
    id: 'Fentrum',
    location: 'remote',
    operator: 'vendor',
    purpose: 'archive',
  });
  assert.deepEqual(done, {
    status: 'deposited',
    documentId: 'doc-7',
    url: 'https://fentrum.test/doc-7',
  });
  assert.equal(seen[0]!.url, '/v0/documents');
  assert.match(seen[0]!.body, /filename="CR DUPONT\.pdf\.txt"\r\nContent-Type: text\/plain/);
  assert.match(seen[0]!.body, /name="space_id"\r\n\r\nespace-1/);
  handler = (_r, res) => res.writeHead(503, 'Service Unavailable').end();
  const pending = await depositAttachment(client, ref, 'standard', {
    id: 'Fentrum',
    location: 'local',
    purpose: 'archive',
  });
  assert.deepEqual(pending, {
    status: 'pending',
    reason: 'Fentrum indisponible : Fentrum (Fentrum) a répondu 503 Service Unavailable',
  });
  handler = json({ documents: [{ id: 'd1', title: 'Bilan' }] });
  assert.deepEqual(await client.findRelated('ins:123'), [{ documentId: 'd1', title: 'Bilan' }]);
  assert.equal(seen.at(-1)!.url, '/v0/documents?entity_key=ins%3A123');
});

const verdict = {
  score: 12,
  niveau: 'aucun_signal',
  references: {
    moteur: { version: '2.1' },
    listes: { date: '2026-01-01', perime_apres_jours: 30 },
  },
  couverture: {
    evalues: [{ code: 'domaine', references: ['listes'] }],
    non_evaluables: [{ code: 'lien', references: [], raison: 'délai' }],
  },
  signaux: [],
};

test('QUARNEL verdicts: the contract, coverage that never reassures on a gap, and the service client', async () => {
  const parsed = parseQuarnelVerdict(verdict);
  assert.deepEqual(verifyQuarnelVerdict(parsed), []);
  const coverage = evaluateCoverage(parsed, () => new Date('2026-03-01T00:00:00Z'));
  assert.equal(coverage.maskedAbsenceOfEvidence, true);
  assert.deepEqual(
    coverage.staleReferentiels.map((r) => [r.name, r.ageJours]),
    [['listes', 59]],
  );
  assert.equal(
    describeQuarnelCoverage(coverage, languagePack('en')),
    'Checked 1 of 2 signals. The "lien" signal could not run: délai. The "listes" reference dataset is dated 01/01/2026: items added since are not covered.',
  );
  const onlyStale = evaluateCoverage(
    { ...parsed, couverture: { ...parsed.couverture, nonEvaluables: [] } },
    () => new Date('2026-03-01'),
  );
  assert.equal(onlyStale.maskedAbsenceOfEvidence, false);
  assert.throws(
    () => parseQuarnelVerdict({ score: 'x', niveau: 'rouge' }),
    (e: Error) => {
      assert.match(
        e.message,
        /^Contrat Quarnel non respecté : 4 anomalie\(s\)\.\n {2}\[malformed-signal\] score manquant ou non numérique\n {2}\[invalid-level\] niveau reçu : "rouge"/,
      );
      return true;
    },
  );

  handler = json({
    ok: true,
    indice: 80,
    niveau: 'suspect',
    raisons: [{ libelle: 'Lien', explication: 'domaine récent' }],
  });
  const client = new QuarnelHttpClient({ baseUrl: base, apiKey: 'q' });
  const attempt = await analyseSansBloquer(client, {
    fromAddress: 'x@y.test',
    body: 'Payez',
    attachmentNames: ['facture.pdf'],
  });
  assert.equal(attempt.status, 'unavailable');
  assert.match(
    (attempt as { reason: string }).reason,
    /^Quarnel indisponible : Quarnel : verdict hors contrat, écarté \(Contrat Quarnel non respecté/,
  );
  const sent = JSON.parse(seen.at(-1)!.body);
  assert.deepEqual(Object.keys(sent).sort(), ['corps', 'expediteur']);
  assert.equal(seen.at(-1)!.url, '/analyse');
  handler = json(verdict);
  const ok = await analyseSansBloquer(client, {
    fromAddress: 'x@y.test',
    body: 'b',
    attachmentNames: [],
  });
  assert.equal(ok.status, 'analysed');
});

test('configuration: no silent location or operator, https or loopback only', () => {
  const p = 'PRAVELON_HESTRAMO';
  const cases: [Record<string, string>, { error?: string; configured: boolean }][] = [
    [{}, { configured: false }],
    [
      { [`${p}_URL`]: 'https://hub.test' },
      {
        error: `${p}_LOCATION doit valoir « local » ou « remote » (reçu : (absent))`,
        configured: false,
      },
    ],
    [
      { [`${p}_URL`]: 'https://hub.test', [`${p}_LOCATION`]: 'remote', [`${p}_OPERATOR`]: 'moi' },
      {
        error: `${p}_OPERATOR doit valoir « user », « vendor » ou « third-party » (reçu : moi)`,
        configured: false,
      },
    ],
    [
      { [`${p}_URL`]: 'http://hub.test', [`${p}_LOCATION`]: 'remote', [`${p}_OPERATOR`]: 'user' },
      {
        error: `${p}_URL doit être en https (http seulement pour 127.0.0.1, localhost ou [::1])`,
        configured: false,
      },
    ],
    [
      {
        [`${p}_URL`]: 'http://localhost:8080',
        [`${p}_LOCATION`]: 'local',
        [`${p}_OPERATOR`]: 'user',
      },
      { configured: true },
    ],
  ];
  for (const [env, expected] of cases) {
    const got = safely(() => hestramoConfigFromEnv(env));
    assert.equal(got.error, expected.error, JSON.stringify(env));
    assert.equal(got.options !== undefined, expected.configured);
  }
  assert.equal(
    safely(() => quarnelConfigFromEnv({ PRAVELON_QUARNEL_URL: 'pas une url' })).error,
    "PRAVELON_QUARNEL_URL n'est pas une URL valide",
  );
  assert.equal(
    fentrumConfigFromEnv({
      PRAVELON_FENTRUM_URL: 'https://f.test',
      PRAVELON_FENTRUM_LOCATION: 'remote',
      PRAVELON_FENTRUM_OPERATOR: 'vendor',
      PRAVELON_FENTRUM_SPACE: 's',
    })?.spaceId,
    's',
  );
});
