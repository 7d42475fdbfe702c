import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { tempDir } from '@voldrane/testkit';
import { buildWeb, SOCLE_BLOCKS } from './build.ts';
import { LANGUAGE_NAMES } from './src/i18n.ts';

const out = tempDir('pravelon-web-');
after(() => out.remove());

test('the built tree holds the page, its modules, a manifest per language and the library’s blocks unchanged', async () => {
  await buildWeb(out.path);
  for (const file of [
    'index.html',
    'app.js',
    'update.js',
    'notify.js',
    'i18n.js',
    'digest-view.js',
    'api.js',
    'app.css',
    'favicon.svg',
    'vendor/ui-socle/tokens.css',
  ])
    assert.ok(existsSync(join(out.path, file)), file);
  const css = readFileSync(join(out.path, 'app.css'), 'utf8');
  for (const block of SOCLE_BLOCKS) {
    const name = /socle:([a-z-]+):debut/.exec(block)![1]!;
    const start = css.indexOf(`/* socle:${name}:debut */`);
    const end = css.indexOf(`/* socle:${name}:fin */`);
    assert.ok(start >= 0 && end > start, name);
    assert.equal(`${css.slice(start, end + `/* socle:${name}:fin */`.length)}\n`, block, name);
  }
  const descriptions = new Set<string>();
  for (const code of Object.keys(LANGUAGE_NAMES)) {
    const manifest = JSON.parse(
      readFileSync(
        join(out.path, code === 'fr' ? 'manifest.json' : `manifest.${code}.json`),
        'utf8',
      ),
    );
    assert.equal(manifest.lang, code);
    assert.equal(manifest.name, 'PRAVELON');
    descriptions.add(manifest.description);
  }
  assert.equal(descriptions.size, 25, 'each manifest describes the page in its own language');
  // The page never sends a token of its own.
  assert.doesNotMatch(
    readFileSync(join(out.path, 'app.js'), 'utf8') + readFileSync(join(out.path, 'api.js'), 'utf8'),
    /authorization/i,
  );
});
