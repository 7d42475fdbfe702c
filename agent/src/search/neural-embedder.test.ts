import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir, AGENT_ENTRY } from '@voldrane/testkit';
import { neuralEmbedder } from './neural-embedder.ts';
import { expectedVectors, writeTinyModel } from './tiny-model.ts';

const TEXTS = [
  'Patient : fièvre et toux, radio du thorax',
  'Facture des honoraires, règlement par chèque',
  'RENDEZ-VOUS consultation cardiologie',
  'mot inconnu',
  // Beyond 128 tokens the text is cut.
  Array.from({ length: 300 }, (_, i) => (i < 140 ? 'douleur' : 'facture')).join(' '),
  'bilan sanguin',
  'résultats analyses',
  'compte rendu',
  'ecg',
];

function assertClose(actual: number[][] | null, expected: number[][]): void {
  assert.ok(actual, 'vectors expected');
  assert.equal(actual.length, expected.length);
  actual.forEach((vector, i) => {
    assert.equal(vector.length, expected[i]!.length);
    vector.forEach((v, j) => assert.ok(Math.abs(v - expected[i]![j]!) < 1e-5, `text ${i}, ${j}`));
  });
}

let dir: ReturnType<typeof tempDir>;
let folder: string;
let expected: number[][];

before(() => {
  dir = tempDir();
  folder = writeTinyModel(dir.path);
  expected = expectedVectors(folder, TEXTS);
});
after(() => dir.remove());

test('in the agent thread the native runtime gives the mean of the token rows, unit length', async () => {
  const logs: string[] = [];
  const embedder = neuralEmbedder(folder, { log: (l) => logs.push(l) });
  assert.equal(embedder.embeddingModel, 'tiny@q8-t128');
  assert.deepEqual([embedder.queryPrefix, embedder.passagePrefix], ['question : ', 'passage : ']);
  assertClose(await embedder.embed(TEXTS), expected);
  assert.deepEqual(
    logs.map((l) => l.replace(/\+\d+\.\ds/, '+Xs')),
    ['[voldrane-ingest-agent +Xs] embedder neuronal chargé : tiny@q8'],
  );
});

test('the real agent script runs the model in its own worker thread', async () => {
  const logs: string[] = [];
  const embedder = neuralEmbedder(folder, { log: (l) => logs.push(l), workerScript: AGENT_ENTRY });
  assertClose(await embedder.embed(TEXTS.slice(0, 3)), expected.slice(0, 3));
  assertClose(await embedder.embed(TEXTS.slice(3)), expected.slice(3));
  assert.deepEqual(
    logs.map((l) => l.replace(/\+\d+\.\ds/, '+Xs')),
    ['[voldrane-ingest-agent +Xs] modèle de la recherche par le sens prêt dans son propre fil'],
  );
});

test('a worker that stops before it is ready leaves the model to the agent thread', async () => {
  const quitter = join(dir.path, 'quitter.mjs');
  writeFileSync(quitter, 'process.exit(3);\n');
  const logs: string[] = [];
  const embedder = neuralEmbedder(folder, { log: (l) => logs.push(l), workerScript: quitter });
  assertClose(await embedder.embed(TEXTS.slice(0, 2)), expected.slice(0, 2));
  assert.equal(
    logs[0],
    "[voldrane-ingest-agent] fil du modèle indisponible (arrêté, code 3), modèle chargé dans le fil de l'agent",
  );
  assert.match(
    logs[1]!,
    /^\[voldrane-ingest-agent \+\d+\.\ds\] embedder neuronal chargé : tiny@q8$/,
  );
});

test('a folder whose model cannot load leaves no embedder', async () => {
  const broken = writeTinyModel(dir.path, 'broken');
  rmSync(join(broken, 'config.json'));
  const logs: string[] = [];
  const embedder = neuralEmbedder(broken, { log: (l) => logs.push(l) });
  assert.equal(await embedder.embed(['bilan']), null);
  assert.equal(await embedder.embed(['bilan']), null);
  assert.equal(logs.length, 1);
  assert.match(
    logs[0]!,
    /^\[voldrane-ingest-agent\] embedder neuronal indisponible, repli sur l'embedder local : ./,
  );
});

// Last: the WebAssembly runtime, once taken, stays this process's runtime.
test('when the native runtime cannot load, the WebAssembly one gives the same vectors', async () => {
  const logs: string[] = [];
  const embedder = neuralEmbedder(folder, {
    log: (l) => logs.push(l),
    runtime: {
      loadNative: () => Promise.reject(new Error('bibliothèque native introuvable')),
    },
  });
  assertClose(await embedder.embed(TEXTS), expected);
  assert.match(
    logs[0]!,
    /^\[voldrane-ingest-agent \+\d+\.\ds\] embedder neuronal chargé : tiny@q8 \(wasm\)$/,
  );
  const runtime = (globalThis as Record<symbol, { env?: { wasm?: unknown } }>)[
    Symbol.for('onnxruntime')
  ];
  assert.ok(runtime?.env?.wasm, 'the WebAssembly runtime is the one in use');
});
