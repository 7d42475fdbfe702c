import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { ImapFlow } from 'imapflow';
import { checkImapLibrary, missingLibraryMethods } from './imap-client.ts';

test('the client classes a start accepts have every replaced library method', () => {
  const cases: { name: string; client: { prototype: object }; missing: string[] }[] = [
    { name: 'the installed library', client: ImapFlow, missing: [] },
    {
      name: 'a release that renamed its login step',
      client: class {
        async login(): Promise<void> {}
      },
      missing: ['authenticate'],
    },
    {
      name: 'a release where it became a plain field',
      client: Object.assign(function Client() {}, { prototype: { authenticate: true } }),
      missing: ['authenticate'],
    },
  ];
  for (const { name, client, missing } of cases)
    assert.deepEqual(missingLibraryMethods(client), missing, name);
  assert.doesNotThrow(() => checkImapLibrary());
});

test('the agent asks for the exact release of the IMAP library it has installed', () => {
  const manifest = JSON.parse(
    readFileSync(new URL('../../package.json', import.meta.url), 'utf8'),
  ) as { dependencies: Record<string, string> };
  const require = createRequire(import.meta.url);
  const installed = JSON.parse(readFileSync(require.resolve('imapflow/package.json'), 'utf8')) as {
    version: string;
  };
  assert.equal(manifest.dependencies['imapflow'], installed.version);
});
