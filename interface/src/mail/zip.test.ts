import assert from 'node:assert/strict';
import { test } from 'node:test';
import { utf8Bytes } from '@voldrane/contract/mime/bytes';
import { python } from './testing/python.ts';
import {
  inflateLimited,
  readZip,
  writeZip,
  zipAttachments,
  ZipTooLargeError,
  type ZipEntryRead,
} from './zip.ts';

const b64 = (bytes: Uint8Array) => Buffer.from(bytes).toString('base64');
const fromB64 = (text: string) => new Uint8Array(Buffer.from(text, 'base64'));

/** A ZIP made by Python's zipfile from [name, base64 content, compress?] entries. */
function pythonZip(entries: [string, string, boolean][]): Uint8Array {
  return fromB64(
    python<string>(
      `
import sys, json, io, zipfile, base64
out = io.BytesIO()
with zipfile.ZipFile(out, "w") as z:
    for name, data, deflate in json.load(sys.stdin):
        z.writestr(name, base64.b64decode(data), compress_type=zipfile.ZIP_DEFLATED if deflate else zipfile.ZIP_STORED)
print(json.dumps(base64.b64encode(out.getvalue()).decode()))
`,
      entries,
    ),
  );
}

async function readError(bytes: Uint8Array): Promise<string> {
  try {
    await readZip(bytes);
  } catch (error) {
    return (error as Error).message;
  }
  return 'no error';
}

test('Python reads the archives we write', () => {
  const entries = [
    { name: utf8Bytes('compte-rendu é.pdf'), content: utf8Bytes('%PDF-1.4 fake') },
    { name: utf8Bytes('dossier/notes.txt'), content: new Uint8Array(0) },
    {
      name: utf8Bytes('binaire.bin'),
      content: Uint8Array.from({ length: 70_000 }, (_v, i) => (i * 7) & 255),
    },
  ];
  const listing = python<{ bad: string | null; files: [string, number, number, string][] }>(
    `
import sys, json, io, zipfile, base64
z = zipfile.ZipFile(io.BytesIO(base64.b64decode(json.load(sys.stdin))))
print(json.dumps({"bad": z.testzip(), "files": [[i.filename, i.file_size, i.flag_bits, base64.b64encode(z.read(i)).decode()] for i in z.infolist()]}))
`,
    b64(writeZip(entries)),
  );
  assert.equal(listing.bad, null);
  assert.deepEqual(
    listing.files.map(([name, size, flags]) => [name, size, flags]),
    [
      ['compte-rendu é.pdf', 13, 2048],
      ['dossier/notes.txt', 0, 2048],
      ['binaire.bin', 70_000, 2048],
    ],
  );
  assert.deepEqual(fromB64(listing.files[2]![3]), entries[2]!.content);
});

test('we read stored and deflated entries that Python writes', async () => {
  const text = 'Lorem ipsum '.repeat(5000);
  const zip = pythonZip([
    ['IHE_XDM/SUBSET01/METADATA.XML', b64(utf8Bytes('<xml/>')), false],
    ['IHE_XDM/SUBSET01/DOC0001.TXT', b64(utf8Bytes(text)), true],
    ['vide/', '', false],
  ]);
  const entries = await readZip(zip);
  assert.deepEqual(
    entries.map((e) => e.path),
    ['IHE_XDM/SUBSET01/METADATA.XML', 'IHE_XDM/SUBSET01/DOC0001.TXT'],
  );
  assert.equal(new TextDecoder().decode(entries[1]!.content), text);
  const filtered = await readZip(zip, (p) => p.endsWith('.XML'));
  assert.deepEqual(
    filtered.map((e) => e.path),
    ['IHE_XDM/SUBSET01/METADATA.XML'],
  );
});

test('entry names from an archive become safe relative paths before use', async () => {
  const zip = pythonZip([
    ['../../etc/passwd', b64(utf8Bytes('a')), false],
    ['/absolu/x.txt', b64(utf8Bytes('b')), false],
    ['C:\\Windows\\evil.exe', b64(utf8Bytes('c')), false],
    ['a/./b/../c.txt', b64(utf8Bytes('d')), false],
    ['con.txt', b64(utf8Bytes('e')), false],
    ['../..', b64(utf8Bytes('f')), false],
    ['etc/passwd', b64(utf8Bytes('g')), false],
  ]);
  const seen: string[] = [];
  const entries = await readZip(zip, (p) => (seen.push(p), true));
  assert.deepEqual(
    entries.map((e: ZipEntryRead) => e.path),
    [
      'etc/passwd',
      'absolu/x.txt',
      'C_/Windows/evil.exe',
      'a/b/c.txt',
      '_con.txt',
      'etc/passwd (2)',
    ],
  );
  // the filter never sees a raw name either
  assert.ok(seen.every((p) => !p.includes('..') && !p.startsWith('/') && !p.includes('\\')));
});

function patch32(bytes: Uint8Array, at: number, value: number): void {
  new DataView(bytes.buffer, bytes.byteOffset).setUint32(at, value, true);
}

function centralOffset(zip: Uint8Array): number {
  const view = new DataView(zip.buffer, zip.byteOffset);
  return view.getUint32(zip.length - 22 + 16, true);
}

/** A deflated entry of `mib` MiB of zeros, written by Python in streaming fashion. */
function bombZip(mib: number): Uint8Array {
  return fromB64(
    python<string>(
      `
import sys, json, io, zipfile, base64
mib = json.load(sys.stdin)
out = io.BytesIO()
with zipfile.ZipFile(out, "w", compression=zipfile.ZIP_DEFLATED) as z:
    with z.open("bombe.bin", "w", force_zip64=False) as f:
        chunk = bytes(1 << 20)
        for _ in range(mib):
            f.write(chunk)
print(json.dumps(base64.b64encode(out.getvalue()).decode()))
`,
      mib,
    ),
  );
}

test('a ZIP bomb that lies about its size is stopped while inflating, not after', async () => {
  const zip = bombZip(1024);
  // the central directory now claims 1,000 bytes: only the streamed count can catch it
  patch32(zip, centralOffset(zip) + 24, 1000);
  const before = process.memoryUsage().arrayBuffers;
  let peak = before;
  const sampler = setInterval(() => (peak = Math.max(peak, process.memoryUsage().arrayBuffers)), 1);
  const message = await readError(zip);
  clearInterval(sampler);
  peak = Math.max(peak, process.memoryUsage().arrayBuffers);
  assert.equal(message, 'Archive ZIP illisible : document trop volumineux une fois décompressé.');
  // 1 GiB inflated whole would show here; the limit keeps it to the 8 MiB cap and a few chunks
  assert.ok(
    peak - before < 64 * 1024 * 1024,
    `inflated ${Math.round((peak - before) / 1048576)} MiB`,
  );
});

test('inflating stops at the limit and reports corrupt data', async () => {
  const deflated = new Uint8Array(
    await new Response(
      new Blob([new Uint8Array(100_000)])
        .stream()
        .pipeThrough(new CompressionStream('deflate-raw')),
    ).arrayBuffer(),
  );
  assert.deepEqual(await inflateLimited(deflated, 99_999), { ok: false, reason: 'limit' });
  const whole = await inflateLimited(deflated, 100_000);
  assert.ok(whole.ok && whole.bytes.length === 100_000);
  assert.deepEqual(await inflateLimited(Uint8Array.of(0xff, 0xff, 0xff, 0xff), 100), {
    ok: false,
    reason: 'corrupt',
  });
});

test('the 32 MiB total is enforced while inflating', async () => {
  const sevenMiB = b64(new Uint8Array(7 * 1024 * 1024));
  const zip = pythonZip(
    [1, 2, 3, 4, 5].map((n) => [`part${n}.bin`, sevenMiB, true] as [string, string, boolean]),
  );
  assert.equal(
    await readError(zip),
    'Archive ZIP illisible : archive trop volumineuse une fois décompressée.',
  );
});

test('ZIP errors', async () => {
  const good = pythonZip([['a.txt', b64(utf8Bytes('hello hello hello')), true]]);
  const cases: [string, (z: Uint8Array) => Uint8Array, string][] = [
    ['not an archive', () => utf8Bytes('x'.repeat(100)), 'fin du répertoire central introuvable'],
    [
      'directory outside the data',
      (z) => (patch32(z, z.length - 22 + 16, 0xffffffff), z),
      'répertoire central abîmé',
    ],
    [
      'ZIP64 markers in the end record',
      (z) => (
        patch32(z, z.length - 22 + 8, 0xffffffff),
        patch32(z, z.length - 22 + 16, 0xffffffff),
        z
      ),
      'répertoire central abîmé',
    ],
    ['local header damaged', (z) => (patch32(z, 0, 0x12345678), z), 'entrée locale abîmée'],
    [
      'sizes beyond the data (ZIP64 entry)',
      (z) => (patch32(z, centralOffset(z) + 20, 0xffffffff), z),
      'entrée tronquée',
    ],
    [
      'declared size too large',
      (z) => (patch32(z, centralOffset(z) + 24, 9_000_000), z),
      'document trop volumineux une fois décompressé',
    ],
    [
      'corrupt deflate data',
      (z) => (z.fill(0xff, 30 + 5, 30 + 5 + 6), z),
      'données compressées illisibles',
    ],
  ];
  for (const [label, damage, cause] of cases) {
    assert.equal(await readError(damage(good.slice())), `Archive ZIP illisible : ${cause}.`, label);
  }
  const stored = pythonZip([['big.bin', b64(new Uint8Array(8 * 1024 * 1024 + 1)), false]]);
  assert.equal(await readError(stored), 'Archive ZIP illisible : document trop volumineux.');
  const saved = globalThis.DecompressionStream;
  try {
    // @ts-expect-error simulating an engine without the decompression stream
    delete globalThis.DecompressionStream;
    assert.equal(
      await readError(good),
      'Archive ZIP illisible : décompression indisponible sur ce poste.',
    );
  } finally {
    globalThis.DecompressionStream = saved;
  }
});

test('a ZIP64 archive written by Python is read or refused cleanly', async () => {
  const zip = fromB64(
    python<string>(`
import io, json, zipfile, base64
out = io.BytesIO()
with zipfile.ZipFile(out, "w", compression=zipfile.ZIP_DEFLATED) as z:
    with z.open("grand.txt", "w", force_zip64=True) as f:
        f.write(b"contenu " * 100)
print(json.dumps(base64.b64encode(out.getvalue()).decode()))
`),
  );
  const entries = await readZip(zip);
  assert.equal(new TextDecoder().decode(entries[0]!.content), 'contenu '.repeat(100));
});

test('at most 64 entries are read', async () => {
  const zip = writeZip(
    Array.from({ length: 65 }, (_v, i) => ({
      name: utf8Bytes(`f${i}.txt`),
      content: utf8Bytes('x'),
    })),
  );
  assert.equal((await readZip(zip)).length, 64);
});

test('attachments download: safe and unique names', () => {
  const zip = zipAttachments([
    { filename: 'a.pdf', data: utf8Bytes('1') },
    { filename: 'A.PDF', data: utf8Bytes('2') },
    { filename: '../x:y*?.txt', data: utf8Bytes('3') },
    { filename: '', data: utf8Bytes('4') },
    { filename: 'NUL.txt', data: utf8Bytes('5') },
    { filename: 'rapport\u202Efdp.exe', data: utf8Bytes('6') },
    { filename: `${'é'.repeat(100)}.pdf`, data: utf8Bytes('7') },
  ]);
  const names = python<string[]>(
    `
import sys, json, io, zipfile, base64
print(json.dumps(zipfile.ZipFile(io.BytesIO(base64.b64decode(json.load(sys.stdin)))).namelist()))
`,
    b64(zip),
  );
  assert.deepEqual(names, [
    'a.pdf',
    'A (2).PDF',
    '_x_y__.txt',
    '4',
    '_NUL.txt',
    'rapportfdp.exe',
    `${'é'.repeat(73)}.pdf`,
  ]);
});

test('more than 65,535 entries cannot be written', () => {
  const entries = Array.from({ length: 65_536 }, () => ({
    name: utf8Bytes('x'),
    content: new Uint8Array(0),
  }));
  assert.throws(() => writeZip(entries), {
    name: 'ZipTooLargeError',
    message:
      'Archive ZIP trop volumineuse (plus de 65 535 entrées ou de 4 Gio) : ZIP64 non pris en charge.',
  });
  assert.ok(new ZipTooLargeError() instanceof Error);
});
