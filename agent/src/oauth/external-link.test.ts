import { test } from 'node:test';
import assert from 'node:assert/strict';
import { chmodSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import { checkExternalLink, normalizeLink, systemBrowserOpener } from './external-link.ts';

test('links are normalised and stripped of tracking parameters', () => {
  const cases: [string, string][] = [
    ['  https:\\\\\\exemple.fr/a?utm_source=x&id=3&FBCLID=y ', 'https://exemple.fr/a?id=3'],
    ['http:/exemple.fr/\tb', 'http://exemple.fr/b'],
    ['https://exemple.fr/?a=1&amp;utm_medium=m&amp;b=2#top', 'https://exemple.fr/?a=1&amp;b=2#top'],
    ['https://exemple.fr/?gclid=1', 'https://exemple.fr/'],
  ];
  for (const [input, expected] of cases) assert.equal(normalizeLink(input), expected, input);
});

test('only plain http(s) links without a user part are opened', () => {
  const refused = [
    'https://medecin@banque.example/',
    'https://a:b@exemple.fr/',
    'javascript:alert(1)',
    'file:///etc/passwd',
    'https://exemple.fr%2f@autre.example/',
  ];
  for (const url of refused)
    assert.throws(() => checkExternalLink(url), { name: 'LinkRefusedError' }, url);
  assert.deepEqual(checkExternalLink('https://EXEMPLE.fr.:8443/x'), {
    url: 'https://exemple.fr.:8443/x',
    host: 'exemple.fr',
    international: false,
  });
  assert.equal(checkExternalLink('https://xn--caf-dma.fr/').international, true);
});

test('the browser is started with the address as one argument, never through a shell', async () => {
  const folder = tempDir('voldrane-xdg-');
  const record = join(folder.path, 'argv');
  const stub = join(folder.path, 'xdg-open');
  writeFileSync(stub, `#!/bin/sh\nprintf '%s\\n' "$#" "$1" > ${record}\n`);
  chmodSync(stub, 0o755);
  const path = process.env.PATH;
  process.env.PATH = `${folder.path}:${path}`;
  try {
    const url = 'https://exemple.fr/?q=$(touch%20x);ls';
    await systemBrowserOpener('linux')(url);
    for (let i = 0; i < 100 && !readFileSync(record, { flag: 'a+' }).length; i++)
      await new Promise((r) => setTimeout(r, 20));
    assert.equal(readFileSync(record, 'utf8'), `1\n${url}\n`);
    await assert.rejects(systemBrowserOpener('linux')('ftp://exemple.fr/'));
  } finally {
    process.env.PATH = path;
    folder.remove();
  }
});
