import assert from 'node:assert/strict';
import { test } from 'node:test';
import { pinnedModels } from '@voldrane/contract/translation-models';
import { engineRegistry, updateOrigin } from './registry.ts';
import { pageTranslator } from './page-translator.ts';

const digest = 'ab'.repeat(32);

test('the engine registry names each pinned file by its full address on the update server', () => {
  const models = pinnedModels({
    enja: {
      lex: { name: 'lex.50.50.enja.s2t.bin', size: 4128360, sha256: digest },
      srcvocab: { name: 'srcvocab.enja.spm', size: 796275, sha256: digest },
    },
    enfr: { lex: { name: 'lex.50.50.enfr.s2t.bin', size: 4372936, sha256: null } },
  });
  assert.deepEqual(engineRegistry('https://maj.example.org', models), {
    enja: {
      lex: {
        name: 'https://maj.example.org/pravelon/traduction/2026-10/enja/lex.50.50.enja.s2t.bin',
        size: 4128360,
        expectedSha256Hash: digest,
      },
      srcvocab: {
        name: 'https://maj.example.org/pravelon/traduction/2026-10/enja/srcvocab.enja.spm',
        size: 796275,
        expectedSha256Hash: digest,
      },
    },
  });
});

test('the update origin is https, or http on the loopback for tests', () => {
  const cases = [
    ['https://mises-a-jour.voldrane.eu', 'https://mises-a-jour.voldrane.eu'],
    ['https://maj.example.org/base/', 'https://maj.example.org/base'],
    ['http://127.0.0.1:9443', 'http://127.0.0.1:9443'],
    ['http://maj.example.org', null],
    ['https://u:p@maj.example.org', null],
    ['https://maj.example.org/?x=1', null],
    ['pas une adresse', null],
    [null, null],
  ] as const;
  for (const [value, expected] of cases) assert.equal(updateOrigin(value), expected, String(value));
});

test('without a usable update origin the page offers nothing and says why when asked', async () => {
  const translator = pageTranslator(
    { document: { baseURI: 'voldrane-app://localhost/' } } as Window,
    Promise.resolve('http://maj.example.org'),
  );
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(translator.canTranslate('de', 'fr'), false);
  await assert.rejects(
    translator.translate(['x'], 'de', 'fr', { html: false }),
    /serveur de mises à jour/,
  );
});
