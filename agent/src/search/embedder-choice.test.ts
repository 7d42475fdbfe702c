import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import {
  embeddingModelFolder,
  installationRoot,
  searchEmbedder,
  semanticSearchOn,
} from './embedder-choice.ts';

const GIB = 1024 ** 3;

/** A model folder with (or without) its quantized model file, and these prefixes. */
function modelFolder(root: string, name: string, withModel = true, prefixes?: string): string {
  const folder = join(root, name);
  mkdirSync(join(folder, 'onnx'), { recursive: true });
  if (withModel) writeFileSync(join(folder, 'onnx', 'model_quantized.onnx'), '');
  if (prefixes !== undefined) writeFileSync(join(folder, 'prefixes.json'), prefixes);
  return folder;
}

test('semantic search follows search.semantic when it is a boolean, else the memory (above 8.5 GiB)', () => {
  const cases: [unknown, number, boolean][] = [
    [{}, 8 * GIB, false],
    [{}, 16 * GIB, true],
    [undefined, 9_126_805_504, false],
    [undefined, 9_126_805_505, true],
    [{ semantic: true }, 4 * GIB, true],
    [{ semantic: false }, 64 * GIB, false],
    [{ semantic: 'oui' }, 16 * GIB, true],
    [{ semantic: null }, 8 * GIB, false],
  ];
  for (const [settings, memory, on] of cases)
    assert.equal(semanticSearchOn(settings, memory), on, `${JSON.stringify(settings)} ${memory}`);
});

test('the model folder: the environment first, else the single models sub-folder holding a model', () => {
  const dir = tempDir();
  try {
    const root = join(dir.path, 'root');
    const models = join(root, 'resources', 'agent', 'models');
    const chosen = modelFolder(dir.path, 'chosen');
    const empty = modelFolder(dir.path, 'empty', false);
    assert.equal(embeddingModelFolder({ VOLDRANE_EMBEDDING_MODEL_DIR: chosen }, root), chosen);
    assert.equal(embeddingModelFolder({ VOLDRANE_EMBEDDING_MODEL_DIR: empty }, root), null);
    assert.equal(embeddingModelFolder({}, root), null);
    modelFolder(models, 'sans-modele', false);
    const first = modelFolder(models, 'premier');
    assert.equal(embeddingModelFolder({}, root), first);
    modelFolder(models, 'second');
    assert.equal(embeddingModelFolder({}, root), null, 'two model folders: no neural embedder');
    assert.equal(embeddingModelFolder({ VOLDRANE_EMBEDDING_MODEL_DIR: chosen }, root), chosen);
    assert.equal(embeddingModelFolder({}, null), null);
    assert.equal(installationRoot({ VOLDRANE_PRAVELON_AGENT_ROOT: root }, null), root);
    const script = join(root, 'resources', 'agent', 'voldrane-agent.mjs');
    writeFileSync(script, '');
    assert.equal(installationRoot({}, script), root);
    assert.equal(installationRoot({}, null), null);
  } finally {
    dir.remove();
  }
});

test('the search embedder says whether semantic search is on and names the model folder', () => {
  const dir = tempDir();
  try {
    const tiny = modelFolder(dir.path, 'tiny', true, '{"query":"query: ","passage":"passage: "}');
    const odd = modelFolder(dir.path, 'odd', true, '{"query":"q: ","passage":3}');
    const logs: string[] = [];
    const log = (line: string) => logs.push(line);
    const embedder = searchEmbedder({ semantic: true }, 15.6 * GIB, tiny, { log });
    assert.equal(embedder?.embeddingModel, 'tiny@q8-t128');
    assert.deepEqual([embedder?.queryPrefix, embedder?.passagePrefix], ['query: ', 'passage: ']);
    const oddOne = searchEmbedder({}, 16 * GIB, odd, { log });
    assert.deepEqual([oddOne?.queryPrefix, oddOne?.passagePrefix], ['', '']);
    assert.equal(searchEmbedder({ semantic: false }, 16 * GIB, tiny, { log }), null);
    assert.equal(searchEmbedder({ semantic: true }, 16 * GIB, null, { log }), null);
    assert.equal(searchEmbedder({}, 8 * GIB, tiny, { log }), null);
    assert.deepEqual(logs, [
      '[recherche] par le sens : active (mémoire du poste 16 Go)',
      '[recherche] par le sens : active (mémoire du poste 16 Go)',
      '[recherche] par le sens : coupée (mémoire du poste 16 Go)',
      '[recherche] par le sens : coupée, aucun modèle en place (mémoire du poste 16 Go)',
      '[recherche] par le sens : coupée (mémoire du poste 8 Go)',
    ]);
  } finally {
    dir.remove();
  }
});
