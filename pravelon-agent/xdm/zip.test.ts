import assert from 'node:assert/strict';
import { test } from 'node:test';
import { InvalidZipArchiveError, readZipEntries, XDM_MAX_ENTRIES } from './zip.ts';
import { forgeDeclaredSize, infoZip, pythonZip } from './test-archives.ts';

const text = (bytes: Uint8Array): string => new TextDecoder().decode(bytes);

async function failure(bytes: Uint8Array): Promise<string> {
  try {
    await readZipEntries(bytes);
  } catch (err) {
    assert.ok(err instanceof InvalidZipArchiveError);
    return err.message;
  }
  assert.fail('the archive was read');
}

test('reads stored and deflated entries written by Python and by Info-ZIP', async () => {
  const big = 'Résultat '.repeat(5000);
  for (const zip of [
    pythonZip([
      { name: 'a.txt', data: 'stocké', stored: true },
      { name: 'dir/b.txt', data: big },
    ]),
    infoZip({ 'a.txt': 'stocké', 'dir/b.txt': big }),
  ]) {
    const entries = await readZipEntries(zip);
    const byPath = new Map(entries.map((e) => [e.path, text(e.bytes)]));
    assert.equal(byPath.get('a.txt'), 'stocké');
    assert.equal(byPath.get('dir/b.txt'), big);
    assert.ok(![...byPath.keys()].some((p) => p.endsWith('/')), 'folders are skipped');
  }
});

test('skips unwanted entries before decompressing them', async () => {
  // The unwanted entry is a bomb: reading it would fail the archive.
  const zip = forgeDeclaredSize(
    pythonZip([
      { name: 'bomb.bin', zeros: 20 << 20 },
      { name: 'keep.txt', data: 'ok' },
    ]),
    0,
    10,
  );
  const entries = await readZipEntries(zip, (p) => p === 'keep.txt');
  assert.deepEqual(
    entries.map((e) => [e.path, text(e.bytes)]),
    [['keep.txt', 'ok']],
  );
});

test('reads at most the first 64 directory records', async () => {
  const files: Record<string, string> = {};
  for (let n = 0; n < 100; n++) files[`f${String(n).padStart(3, '0')}.txt`] = `n${n}`;
  const entries = await readZipEntries(infoZip(files));
  assert.equal(entries.length, XDM_MAX_ENTRIES);
});

test('bounds are enforced while inflating, whatever the archive declares', async () => {
  const cases: Array<{ name: string; zip: () => Uint8Array; reason: string }> = [
    {
      name: 'an honest 9 MiB entry',
      zip: () => pythonZip([{ name: 'big.bin', zeros: 9 << 20 }]),
      reason: 'document trop volumineux',
    },
    {
      name: 'a 256 MiB bomb declaring 10 bytes',
      zip: () => forgeDeclaredSize(pythonZip([{ name: 'bomb.bin', zeros: 256 << 20 }]), 0, 10),
      reason: 'document trop volumineux une fois décompressé',
    },
    {
      name: 'a stored entry above 8 MiB',
      zip: () =>
        forgeDeclaredSize(pythonZip([{ name: 'big.bin', zeros: 9 << 20, stored: true }]), 0, 10),
      reason: 'document trop volumineux',
    },
    {
      name: '40 MiB in 50 small entries',
      zip: () =>
        pythonZip(Array.from({ length: 50 }, (_, n) => ({ name: `p${n}.bin`, zeros: 800 << 10 }))),
      reason: 'archive trop volumineuse une fois décompressée',
    },
  ];
  for (const c of cases) {
    assert.equal(await failure(c.zip()), `Archive ZIP illisible : ${c.reason}.`, c.name);
  }
});

test('damaged archives fail with the reason', async () => {
  const good = pythonZip([{ name: 'a.txt', data: 'contenu du document '.repeat(50) }]);
  const view = (b: Uint8Array): DataView => new DataView(b.buffer, b.byteOffset, b.byteLength);
  const eocdAt = good.length - 22;
  const centralAt = view(good).getUint32(eocdAt + 16, true);

  const badCentral = good.slice();
  badCentral[centralAt] = 0;
  const badLocal = good.slice();
  badLocal[0] = 0;
  const corrupt = good.slice();
  corrupt.fill(0xff, 30 + 5, 30 + 5 + 20);
  // The directory announces more compressed data than the archive holds.
  const truncated = good.slice();
  view(truncated).setUint32(centralAt + 20, good.length, true);

  const cases: Array<[string, Uint8Array, string]> = [
    [
      'not an archive',
      new TextEncoder().encode('Bonjour, ceci est un courrier.'),
      'fin du répertoire central introuvable',
    ],
    ['too short', new Uint8Array(10), 'fin du répertoire central introuvable'],
    ['directory record', badCentral, 'répertoire central abîmé'],
    ['local header', badLocal, 'entrée locale abîmée'],
    ['data cut short', truncated, 'entrée tronquée'],
    ['corrupt deflate data', corrupt, 'données compressées illisibles'],
  ];
  for (const [name, bytes, reason] of cases) {
    assert.equal(await failure(bytes), `Archive ZIP illisible : ${reason}.`, name);
  }
});

test('entry names are reported as written, "../" included, and nothing is written to disk', async () => {
  const entries = await readZipEntries(pythonZip([{ name: '../evil.txt', data: 'x' }]));
  assert.deepEqual(
    entries.map((e) => e.path),
    ['../evil.txt'],
  );
});
