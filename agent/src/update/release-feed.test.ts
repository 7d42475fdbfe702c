import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { canonicalJson } from '@voldrane/contract/canonical-json';
import { verifyReleaseFeed } from './release-feed.ts';
import { makeEd25519Key } from '@voldrane/testkit';
import { feedSigner, release, SHA, unsignedFeed } from './testing.ts';

const signer = feedSigner(makeEd25519Key());
after(() => signer.key.remove());
const keys = [signer.trusted];

test('a feed signed by openssl over the canonical bytes is accepted', () => {
  const feed = signer.sign(unsignedFeed());
  assert.equal(verifyReleaseFeed(feed, keys).kind, 'accepted');
});

test('canonical JSON matches Python json.dumps with sorted keys', () => {
  const value = {
    z: [3, { b: 'é', a: null }],
    a: { 'clé ü': true, B: 1.5, A: '"\\\n' },
    m: 'ligne\u2028',
  };
  const python = execFileSync(
    'python3',
    [
      '-c',
      'import json,sys; sys.stdout.write(json.dumps(json.load(sys.stdin), sort_keys=True, separators=(",",":"), ensure_ascii=False))',
    ],
    { input: JSON.stringify(value) },
  ).toString('utf8');
  assert.equal(canonicalJson(value), python);
});

test('each structural fault gives its own text, the first one found wins', () => {
  const base = unsignedFeed();
  const signature = { algorithm: 'Ed25519', keyId: 'cle-test', signature: 'AA==' };
  const withRelease = (extra: Record<string, unknown>) => ({
    ...base,
    releases: [{ ...release('0.2.0'), ...extra }],
    signature,
  });
  const artefact = release('0.2.0').platforms['linux-x86_64'];
  const withArtefact = (extra: Record<string, unknown>) =>
    withRelease({ platforms: { 'linux-x86_64': { ...artefact, ...extra } } });
  const addon = {
    addonId: 'bristane',
    version: '1.0.0',
    minHostVersion: '0.1.0',
    channel: 'stable',
    status: 'active',
    rolloutPercent: 50,
    url: 'https://maj.example.org/addons/bristane-1.0.0.zip',
    sha256: SHA,
    size: 10,
  };
  const cases: [unknown, string][] = [
    [[], 'doit être un objet'],
    [{ ...base, schemaVersion: 2, signature }, '"schemaVersion" non pris en charge'],
    [{ ...base, product: '', signature }, '"product" requis'],
    [{ ...base, generatedAt: 'hier', signature }, '"generatedAt" doit être une date ISO 8601'],
    [
      { ...base, minimumSupportedVersion: 1, signature },
      '"minimumSupportedVersion" doit être une version',
    ],
    [
      { ...base, minimumSupportedVersion: '1.0', signature },
      '"minimumSupportedVersion" n\'est pas une version valide : "1.0"',
    ],
    [{ ...base, releases: {}, signature }, '"releases" doit être une liste'],
    [{ ...base, addons: undefined, signature }, '"addons" doit être une liste'],
    [base, '"signature" Ed25519 requise — jamais de flux non signé'],
    [
      { ...base, signature: { ...signature, algorithm: 'RSA' } },
      '"signature" Ed25519 requise — jamais de flux non signé',
    ],
    [{ ...base, releases: [7], signature }, 'releases[0] doit être un objet'],
    [withRelease({ version: 3 }), 'releases[0].version doit être une version'],
    [withRelease({ version: '3' }), 'releases[0].version n\'est pas une version valide : "3"'],
    [
      { ...base, releases: [release('0.2.0'), release('0.3.0'), release('0.2.0')], signature },
      'releases[2].version en double',
    ],
    [withRelease({ channel: 'nightly' }), 'releases[0].channel doit être "stable" ou "beta"'],
    [withRelease({ status: 'paused' }), 'releases[0].status inconnu'],
    [
      withRelease({ rolloutPercent: 50.5 }),
      'releases[0].rolloutPercent doit être un entier de 0 à 100',
    ],
    [
      withRelease({ rolloutPercent: 101 }),
      'releases[0].rolloutPercent doit être un entier de 0 à 100',
    ],
    [withRelease({ notes: null }), 'releases[0].notes doit être une chaîne'],
    [withRelease({ pubDate: '01/12/2026' }), 'releases[0].pubDate doit être une date ISO 8601'],
    [withRelease({ platforms: {} }), 'releases[0].platforms doit contenir au moins une plateforme'],
    [
      withRelease({ platforms: { 'linux-x86_64': 'x' } }),
      'releases[0].platforms["linux-x86_64"] doit être un objet',
    ],
    [
      withArtefact({ url: 'http://maj.example.org/p' }),
      'releases[0].platforms["linux-x86_64"].url doit être une URL https://',
    ],
    [
      withArtefact({ signature: '  ' }),
      'releases[0].platforms["linux-x86_64"].signature est requise — jamais d\'artefact non signé',
    ],
    [
      withArtefact({ sha256: SHA.toUpperCase() }),
      'releases[0].platforms["linux-x86_64"].sha256 doit être un SHA-256 hexadécimal',
    ],
    [
      withArtefact({ size: 0 }),
      'releases[0].platforms["linux-x86_64"].size doit être un entier positif',
    ],
    [
      withArtefact({ size: 2 ** 53 }),
      'releases[0].platforms["linux-x86_64"].size doit être un entier positif',
    ],
    [
      withArtefact({ deltas: {} }),
      'releases[0].platforms["linux-x86_64"].deltas doit être une liste',
    ],
    [
      withArtefact({ deltas: [{ ...artefact, fromVersion: '0.1' }] }),
      'releases[0].platforms["linux-x86_64"].deltas[0].fromVersion n\'est pas une version valide : "0.1"',
    ],
    [
      withArtefact({ deltas: [{ fromVersion: '0.1.0', url: artefact.url, sha256: SHA, size: 3 }] }),
      'releases[0].platforms["linux-x86_64"].deltas[0].signature est requise — jamais d\'artefact non signé',
    ],
    [{ ...base, addons: [{ ...addon, addonId: '' }], signature }, 'addons[0].addonId requis'],
    [
      { ...base, addons: [{ ...addon, minHostVersion: 'x' }], signature },
      'addons[0].minHostVersion n\'est pas une version valide : "x"',
    ],
    [
      { ...base, addons: [addon, { ...addon, signature: 'c2ln' }, addon], signature },
      'addons[1] en double (bristane@1.0.0)',
    ],
  ];
  for (const [value, detail] of cases) {
    assert.deepEqual(
      verifyReleaseFeed(value, keys),
      { kind: 'malformed', message: `Flux de mise à jour invalide : ${detail}` },
      detail,
    );
  }
  // An add-on may come without a signature.
  const unsignedAddon = signer.sign({ ...base, addons: [addon] });
  assert.equal(verifyReleaseFeed(unsignedAddon, keys).kind, 'accepted');
});

test('an unknown key, a changed member, a wrong key and a replay are refused', () => {
  const feed = signer.sign(unsignedFeed());
  assert.equal(
    verifyReleaseFeed(signer.sign(unsignedFeed(), 'autre-cle'), keys).kind,
    'unknown-key',
  );
  const tampered = { ...feed, minimumSupportedVersion: '0.2.0' };
  assert.equal(verifyReleaseFeed(tampered, keys).kind, 'bad-signature');
  const other = feedSigner(makeEd25519Key());
  try {
    assert.equal(verifyReleaseFeed(other.sign(unsignedFeed()), keys).kind, 'bad-signature');
  } finally {
    other.key.remove();
  }
  const garbled = { ...feed, signature: { ...(feed.signature as object), signature: '%%%' } };
  assert.equal(verifyReleaseFeed(garbled, keys).kind, 'bad-signature');
  assert.equal(verifyReleaseFeed(feed, keys, '2026-12-10T10:00:00Z').kind, 'replayed');
  assert.equal(verifyReleaseFeed(feed, keys, '2026-12-10T11:00:00+02:00').kind, 'accepted');
});
