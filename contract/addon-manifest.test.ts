import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import {
  checkAddonManifest,
  decodeStandardBase64,
  InvalidAddonSignatureError,
  UnsignedAddonError,
  verifiedAddonManifest,
  verifyAddonSignature,
} from './addon-manifest.ts';
import { addonSigner, testManifest } from './testing/addon-signer.ts';

const signer = addonSigner();
after(() => signer.remove());

test('every manifest rule refuses with its own text', () => {
  const tool = (name: string, description = 'Fait une chose.') => ({ name, description });
  const cases: [Record<string, unknown>, string][] = [
    [{ id: 'Exemple' }, 'Identifiant d\'addon invalide : "Exemple".'],
    [{ id: '-exemple' }, 'Identifiant d\'addon invalide : "-exemple".'],
    [{ name: '  ' }, "Nom d'addon requis."],
    [{ version: '1.0' }, 'Version invalide (semver attendu) : "1.0".'],
    [{ publisher: '' }, 'Éditeur requis.'],
    [{ panels: [{ id: ' ' }] }, 'Identifiant de panneau requis.'],
    [{ permissions: ['net.fetch'] }, 'Un panneau déclaré nécessite la permission "ui.panel".'],
    [
      { assistantTools: [tool('resumer')] },
      'Un outil d\'assistant déclaré nécessite la permission "assistant.tools".',
    ],
    [
      {
        permissions: ['ui.panel', 'assistant.tools'],
        assistantTools: Array.from({ length: 21 }, (_, i) => tool(`outil_${i}`)),
      },
      "Au plus 20 outils d'assistant.",
    ],
    [
      { permissions: ['ui.panel', 'assistant.tools'], assistantTools: [tool('Resumer')] },
      'Nom d\'outil d\'assistant invalide : "Resumer".',
    ],
    [
      { permissions: ['ui.panel', 'assistant.tools'], assistantTools: [tool('a'), tool('a')] },
      'Outil d\'assistant déclaré deux fois : "a".',
    ],
    [
      {
        permissions: ['ui.panel', 'assistant.tools'],
        assistantTools: [tool('a', 'x'.repeat(301))],
      },
      'Outil "a" : description requise (300 caractères au plus).',
    ],
    [
      { netFetchDomains: [] },
      'La permission "net.fetch" nécessite au moins un domaine dans "netFetchDomains".',
    ],
    [
      { netFetchDomains: ['https://api.exemple.fr'] },
      '"netFetchDomains" ne doit contenir que des noms d\'hôte, avec ou sans port (pas de schéma ni de chemin).',
    ],
    [
      { netFetchDomains: ['localhost'] },
      '"netFetchDomains" ne doit contenir que des noms d\'hôte, avec ou sans port (pas de schéma ni de chemin).',
    ],
    [
      { netFetchDomains: ['api.exemple.fr:65536'] },
      '"netFetchDomains" ne doit contenir que des noms d\'hôte, avec ou sans port (pas de schéma ni de chemin).',
    ],
    [
      { netFetchDomains: ['api.exemple.fr', 'autre.exemple.fr:8443', '127.0.0.1'] },
      '"netFetchDomains" déclare 2 hôtes Internet (api.exemple.fr, autre.exemple.fr:8443) : un seul est permis, la boucle locale à part.',
    ],
  ];
  for (const [extra, message] of cases) {
    assert.throws(
      () => checkAddonManifest(testManifest(extra)),
      { name: 'InvalidAddonManifestError', message },
      JSON.stringify(extra),
    );
  }
  const accepted = [
    {},
    { netFetchDomains: ['api.exemple.fr', '127.0.0.1', 'outil.localhost:9000', '0.0.0.0'] },
    { permissions: ['ui.panel', 'assistant.tools'], assistantTools: [tool('resumer_2')] },
  ];
  for (const extra of accepted) assert.doesNotThrow(() => checkAddonManifest(testManifest(extra)));
});

test('a manifest signed by openssl verifies; tampering, other keys and withdrawn ids are refused', async () => {
  const signed = signer.sign(testManifest());
  assert.equal((await verifiedAddonManifest(signed, signer.trust)).id, 'fr.exemple.rappels');

  const refusals: [unknown, typeof UnsignedAddonError | typeof InvalidAddonSignatureError][] = [
    [testManifest(), UnsignedAddonError],
    [{ ...signed, version: '1.0.1' }, InvalidAddonSignatureError],
    [{ ...signed, netFetchDomains: ['autre.exemple.fr'] }, InvalidAddonSignatureError],
    [signer.sign(testManifest(), 'calwend-first-party-2026'), InvalidAddonSignatureError],
    [signer.sign(testManifest(), 'cle-inconnue'), InvalidAddonSignatureError],
    [
      { ...signed, signature: { ...signed.signature, algorithm: 'RSA' } },
      InvalidAddonSignatureError,
    ],
    [
      { ...signed, signature: { ...signed.signature, signature: 'AA!A' } },
      InvalidAddonSignatureError,
    ],
  ];
  for (const [manifest, error] of refusals) {
    await assert.rejects(verifyAddonSignature(manifest, signer.trust), error);
  }
  // The withdrawn id stays refused even when a key of that id is trusted.
  const withdrawn = addonSigner('calwend-first-party-2026');
  try {
    await assert.rejects(verifyAddonSignature(withdrawn.sign(testManifest()), withdrawn.trust), {
      message:
        'Addon "fr.exemple.rappels" refusé : signature invalide ou éditeur non reconnu par cet hôte.',
    });
  } finally {
    withdrawn.remove();
  }
  await assert.rejects(verifyAddonSignature(testManifest()), {
    message:
      'Addon "fr.exemple.rappels" refusé : aucune signature (docs/addons.md, "Signature obligatoire").',
  });
});

test('member names sort by UTF-16 code units at every depth, so signer and verifier agree on non-ASCII names', async () => {
  // U+FB01 sorts after U+1F600 by UTF-16 units (0xD83D < 0xFB01) but before it by code points.
  const manifest = testManifest({ extra: { '\u{1F600}': 1, ﬁ: 2, é: { z: 1, É: 2 }, e: 3 } });
  const signed = signer.sign(manifest);
  await verifyAddonSignature(signed, signer.trust);
  const { manifestSignedBytes } = await import('./addon-manifest.ts');
  const text = new TextDecoder().decode(manifestSignedBytes(signed));
  assert.match(text, /"extra":\{"e":3,"é":\{"z":1,"É":2\},"\u{1F600}":1,"ﬁ":2\}/u);
});

test('standard base64 with or without padding; other characters are named', () => {
  assert.deepEqual([...decodeStandardBase64('AQID')], [1, 2, 3]);
  assert.deepEqual([...decodeStandardBase64('AQI=')], [1, 2]);
  assert.deepEqual([...decodeStandardBase64('AQI')], [1, 2]);
  assert.throws(() => decodeStandardBase64('AQ-D'), {
    message: 'Caractère base64 invalide : "-".',
  });
});
