// The front's translation routes against a plain loopback update server:
// only pinned files are asked for, only verified bytes are served and kept.

import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { pinnedModels, TRANSLATION_MODEL_PATH } from '@voldrane/contract/translation-models';
import { createModelFiles, translationSlot, updateOriginFrom } from './translation-models.ts';

const bytes = randomBytes(300);
const sha = (b: Buffer) => createHash('sha256').update(b).digest('hex');
const MODELS = pinnedModels({
  enfr: {
    lex: { name: 'lex.50.50.enfr.s2t.bin', size: bytes.length, sha256: sha(bytes) },
    model: { name: 'model.enfr.intgemm.alphas.bin', size: bytes.length, sha256: sha(bytes) },
    vocab: { name: 'vocab.enfr.spm', size: bytes.length, sha256: sha(bytes) },
  },
  deen: { vocab: { name: 'vocab.deen.spm', size: 4, sha256: null } },
});
const file = (name: string) => `${TRANSLATION_MODEL_PATH}/enfr/${name}`;

// What the update server answers per file; everything else is 404.
const answers = new Map<string, (res: import('node:http').ServerResponse) => void>();
const hits: string[] = [];
let server: Server;
let origin: string;
let dir: string;

before(async () => {
  server = createServer((req, res) => {
    hits.push(req.url ?? '');
    const answer = answers.get(req.url ?? '');
    if (answer) answer(res);
    else res.writeHead(404).end();
  });
  await new Promise<void>((r) => server.listen(0, '127.0.0.1', r));
  const address = server.address();
  origin = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
  dir = mkdtempSync(join(tmpdir(), 'pravelon-traduction-'));
});
after(async () => {
  server.closeAllConnections();
  await new Promise((r) => server.close(r));
  rmSync(dir, { recursive: true, force: true });
});

const slots = new Map<string | undefined, ReturnType<typeof translationSlot>>();
async function get(path: string, options = { origin: origin as string | undefined }) {
  let slot = slots.get(options.origin);
  if (!slot)
    slots.set(
      options.origin,
      (slot = translationSlot({ cacheFolder: dir, origin: options.origin, models: MODELS })),
    );
  let status = 0;
  let headers: Record<string, string> = {};
  const chunks: Buffer[] = [];
  const res = {
    writeHead(s: number, h: Record<string, string>) {
      status = s;
      headers = h;
      return res;
    },
    end(body?: string | Buffer) {
      if (body) chunks.push(Buffer.from(body));
      return res;
    },
  };
  await slot({ method: 'GET' } as never, res as never, new URL(path, 'http://127.0.0.1:7845'));
  return { status, headers, body: Buffer.concat(chunks) };
}

test("the registry lists only pinned pairs, with the front's addresses", async () => {
  const answer = await get('/traduction/registry.json');
  assert.equal(answer.status, 200);
  assert.equal(answer.headers['content-type'], 'application/json; charset=utf-8');
  assert.equal(answer.headers['cache-control'], 'no-store');
  const registry = JSON.parse(answer.body.toString());
  assert.deepEqual(Object.keys(registry), ['enfr']);
  assert.deepEqual(registry.enfr.vocab, {
    name: '/traduction/enfr/vocab.enfr.spm',
    size: bytes.length,
    expectedSha256Hash: sha(bytes),
  });
});

test('files outside the list answer 404 without any download', async () => {
  const before = hits.length;
  for (const path of [
    '/traduction/enfr/other.bin',
    '/traduction/deen/vocab.deen.spm',
    '/traduction/zzzz/vocab.enfr.spm',
  ])
    assert.deepEqual(
      { status: (await get(path)).status, body: (await get(path)).body.toString() },
      { status: 404, body: 'introuvable' },
      path,
    );
  assert.equal(hits.length, before);
});

test('download failures answer 502 with their reason and leave nothing on disk', async () => {
  const cases = [
    [
      'lex.50.50.enfr.s2t.bin',
      (res: import('node:http').ServerResponse) =>
        res.writeHead(302, { location: file('vocab.enfr.spm') }).end(),
      'modèle de traduction indisponible (302)',
    ],
    [
      'lex.50.50.enfr.s2t.bin',
      (res: import('node:http').ServerResponse) => res.writeHead(500).end('panne'),
      'modèle de traduction indisponible (500)',
    ],
    [
      'lex.50.50.enfr.s2t.bin',
      (res: import('node:http').ServerResponse) => res.writeHead(200).end(randomBytes(300)),
      'modèle de traduction refusé : empreinte inattendue',
    ],
    [
      'lex.50.50.enfr.s2t.bin',
      (res: import('node:http').ServerResponse) => {
        res.writeHead(200, { 'content-length': '300' });
        res.write(bytes.subarray(0, 100), () => res.socket?.destroy());
      },
      null,
    ],
  ] as const;
  for (const [name, answer, message] of cases) {
    answers.set(file(name), answer);
    const got = await get(`/traduction/enfr/${name}`);
    assert.equal(got.status, 502, name);
    if (message) assert.equal(got.body.toString(), message);
    assert.equal(got.headers['content-type'], 'text/plain; charset=utf-8');
    assert.deepEqual(existsSync(join(dir, 'enfr')) ? readdirSync(join(dir, 'enfr')) : [], []);
  }
  assert.equal(
    hits.filter((h) => h === file('vocab.enfr.spm')).length,
    0,
    'the redirect is not followed',
  );
  const off = await get('/traduction/enfr/vocab.enfr.spm', { origin: undefined });
  assert.equal(off.status, 502);
});

test('a sound file is downloaded once, kept, and a corrupted copy is fetched again', async () => {
  answers.set(file('model.enfr.intgemm.alphas.bin'), (res) =>
    setTimeout(() => res.writeHead(200).end(bytes), 50),
  );
  const before = hits.length;
  // Two requests for one file share one download.
  const [a, b] = await Promise.all([
    get('/traduction/enfr/model.enfr.intgemm.alphas.bin'),
    get('/traduction/enfr/model.enfr.intgemm.alphas.bin'),
  ]);
  assert.equal(a.status, 200);
  assert.equal(a.headers['content-type'], 'application/octet-stream');
  assert.deepEqual([a.body, b.body], [bytes, bytes]);
  assert.equal(hits.length - before, 1);
  const kept = join(dir, 'enfr', 'model.enfr.intgemm.alphas.bin');
  assert.deepEqual(readFileSync(kept), bytes);
  assert.deepEqual(readdirSync(join(dir, 'enfr')), ['model.enfr.intgemm.alphas.bin']);

  assert.deepEqual((await get('/traduction/enfr/model.enfr.intgemm.alphas.bin')).body, bytes);
  assert.equal(hits.length - before, 1, 'served from disk');

  const spoiled = Buffer.from(bytes);
  spoiled[7] = spoiled[7]! ^ 1;
  writeFileSync(kept, spoiled);
  assert.deepEqual((await get('/traduction/enfr/model.enfr.intgemm.alphas.bin')).body, bytes);
  assert.equal(hits.length - before, 2);
  assert.deepEqual(readFileSync(kept), bytes);
});

test('the update origin must be https, or http on the loopback', () => {
  const cases = [
    ['https://maj.example.org', 'https://maj.example.org'],
    ['https://maj.example.org/base/', 'https://maj.example.org/base'],
    ['http://127.0.0.1:8080', 'http://127.0.0.1:8080'],
    ['http://maj.example.org', undefined],
    ['https://user:pw@maj.example.org', undefined],
    ['ftp://maj.example.org', undefined],
    ['', undefined],
    [undefined, undefined],
  ] as const;
  for (const [value, expected] of cases)
    assert.equal(updateOriginFrom(value), expected, String(value));
  assert.equal(createModelFiles({ cacheFolder: dir, origin, models: MODELS })('enfr', 'x'), null);
});
