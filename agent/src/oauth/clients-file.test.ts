import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import { readClientRegistrations } from './clients-file.ts';

test('each faulty registration is dropped with its logged problem; the sound ones are kept', () => {
  const folder = tempDir('voldrane-oauth-clients-');
  const file = join(folder.path, 'oauth-clients.json');
  writeFileSync(
    file,
    JSON.stringify({
      google: { clientId: 'g-id' },
      microsoft: { clientId: 'm-id', clientSecret: ' ' },
      'pro-sante-connect': { clientId: 'psc', clientSecret: 's', tokenExchange: 'https://x.test/' },
      yahoo: { clientId: 'y' },
    }),
  );
  const logs: string[] = [];
  assert.deepEqual(
    readClientRegistrations(file, (l) => logs.push(l)),
    {
      google: { clientId: 'g-id' },
    },
  );
  assert.deepEqual(logs, [
    'oauth-clients : microsoft : clientId ou clientSecret invalide',
    'oauth-clients : pro-sante-connect : clientSecret refusé dans le poste (décision du 2026-10-15 : il reste au service CALWEND)',
    'oauth-clients : fournisseur inconnu : yahoo',
  ]);

  const cases: [string, string | null][] = [
    ['[1]', 'oauth-clients : contenu non objet'],
    ['{', 'oauth-clients : oauth-clients.json illisible'],
    [
      '{"google":{"clientId":"g","environment":"recette"}}',
      'oauth-clients : google : environnement inconnu',
    ],
    [
      '{"pro-sante-connect":{"clientId":"p","tokenExchange":"http://x.test/"}}',
      "oauth-clients : pro-sante-connect : client confidentiel sans service d'échange https (tokenExchange)",
    ],
  ];
  for (const [content, problem] of cases) {
    writeFileSync(file, content);
    const seen: string[] = [];
    assert.deepEqual(
      readClientRegistrations(file, (l) => seen.push(l)),
      {},
      content,
    );
    assert.deepEqual(seen, [problem], content);
  }
  const none: string[] = [];
  assert.deepEqual(
    readClientRegistrations(join(folder.path, 'absent.json'), (l) => none.push(l)),
    {},
  );
  assert.deepEqual(none, []);
  folder.remove();
});
