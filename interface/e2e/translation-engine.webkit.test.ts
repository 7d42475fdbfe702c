// The on-device translation engine in the real workstation window (WebKitGTK
// under Xvfb): from the shell's own scheme its module loads, its classic
// worker starts, the WebAssembly (served as application/wasm) instantiates
// and the engine answers; the page learns the update server from the shell.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, test } from 'node:test';
import { missingWindow, waitFor, windowForSuite } from '@voldrane/testkit';

const root = fileURLToPath(new URL('../..', import.meta.url));

const START_ENGINE = `
  const engine = await import('/vendor/bergamot/translator.js');
  class Backing extends engine.TranslatorBacking {
    loadModelRegistery() { return Promise.resolve([]); }
  }
  const backing = new Backing({});
  const errors = [];
  backing.onerror = (error) => errors.push(String(error && error.message));
  const started = await Promise.race([
    backing.loadWorker(),
    new Promise((_, reject) => setTimeout(() => reject(new Error('délai')), 60000)),
  ]);
  const has = await started.exports.hasTranslationModel({ from: 'en', to: 'fr' });
  started.worker.terminate();
  const wasm = await fetch('/vendor/bergamot/worker/bergamot-translator-worker.wasm');
  return {
    has,
    errors,
    wasmType: wasm.headers.get('content-type'),
    cacheStorage: typeof caches,
    updateOrigin: await window.__VOLDRANE__.invoke('update_origin'),
  };
`;

describe('the translation engine in the workstation window', { skip: missingWindow() }, () => {
  const { session } = windowForSuite({
    homePrefix: 'voldrane-translation-',
    agent: join(root, 'interface/e2e/scripted-agent.mjs'),
    ready: (session) =>
      waitFor(session, `document.readyState === 'complete' && window.__VOLDRANE__`),
  });

  test(
    'starts its worker and WebAssembly from the embedded files',
    { timeout: 120_000 },
    async () => {
      const answer = await session.run<Record<string, unknown>>(START_ENGINE);
      assert.equal(answer.has, false, JSON.stringify(answer));
      assert.deepEqual(answer.errors, []);
      assert.equal(answer.wasmType, 'application/wasm');
      assert.equal(answer.cacheStorage, 'object');
      assert.match(String(answer.updateOrigin), /^https:\/\//);
    },
  );
});
