// Archives for the tests, made by independent ZIP writers: Python's zipfile
// and Info-ZIP's zip. Never used by the package itself.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { tempDir } from '@voldrane/testkit';

/** Debian's interpreter, which carries python3-stdnum. */
export const PYTHON = '/usr/bin/python3';

export interface PythonEntry {
  name: string;
  /** Content; or `zeros`, a count of zero bytes streamed in. */
  data?: string | Uint8Array;
  zeros?: number;
  stored?: boolean;
}

const WRITER = `
import sys, json, zipfile, io, base64
spec = json.load(sys.stdin)
buf = io.BytesIO()
with zipfile.ZipFile(buf, 'w') as z:
    for e in spec:
        info = zipfile.ZipInfo(e['name'])
        info.compress_type = zipfile.ZIP_STORED if e['stored'] else zipfile.ZIP_DEFLATED
        if e['zeros'] is not None:
            chunk = bytes(1 << 20)
            with z.open(info, 'w') as f:
                left = e['zeros']
                while left > 0:
                    n = min(left, len(chunk))
                    f.write(chunk[:n])
                    left -= n
        else:
            z.writestr(info, base64.b64decode(e['b64']))
sys.stdout.buffer.write(buf.getvalue())
`;

/** A ZIP written by Python's zipfile (names kept exactly as given, "../" included). */
export function pythonZip(entries: PythonEntry[]): Uint8Array {
  const spec = entries.map((e) => ({
    name: e.name,
    stored: e.stored ?? false,
    zeros: e.zeros ?? null,
    b64: Buffer.from(e.data ?? '').toString('base64'),
  }));
  return new Uint8Array(
    execFileSync(PYTHON, ['-c', WRITER], { input: JSON.stringify(spec), maxBuffer: 1 << 30 }),
  );
}

/** A ZIP written by Info-ZIP's zip from a tree of files. */
export function infoZip(files: Record<string, string | Uint8Array>): Uint8Array {
  const dir = tempDir('voldrane-zip-');
  try {
    const root = join(dir.path, 'tree');
    for (const [path, content] of Object.entries(files)) {
      const full = join(root, path);
      mkdirSync(dirname(full), { recursive: true });
      writeFileSync(full, content);
    }
    const out = join(dir.path, 'out.zip');
    execFileSync('zip', ['-q', '-r', '-X', out, '.'], { cwd: root });
    return new Uint8Array(readFileSync(out));
  } finally {
    dir.remove();
  }
}

/** Overwrites the uncompressed size a central-directory record declares, as a forged archive would. */
export function forgeDeclaredSize(zip: Uint8Array, index: number, size: number): Uint8Array {
  const out = zip.slice();
  const view = new DataView(out.buffer);
  let eocd = out.length - 22;
  while (view.getUint32(eocd, true) !== 0x06054b50) eocd--;
  let at = view.getUint32(eocd + 16, true);
  for (let n = 0; n < index; n++) {
    at +=
      46 +
      view.getUint16(at + 28, true) +
      view.getUint16(at + 30, true) +
      view.getUint16(at + 32, true);
  }
  view.setUint32(at + 24, size, true);
  return out;
}
