// The build step's output read back with independent tools: Node's brotli
// decoder for the streams and its SHA-256 for the policy hashes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { brotliDecompressSync } from 'node:zlib';
import { builtProgram, missingProgram, skipUnlessPresent, tempDir } from '@voldrane/testkit';

const tool = builtProgram('platform/voldrane-embed');

test(
  'embedded streams and hashes match what independent tools compute',
  { skip: skipUnlessPresent([missingProgram(tool)]) },
  () => {
    const dir = tempDir('voldrane-embed-');
    try {
      const src = join(dir.path, 'src');
      const files: Record<string, Buffer> = {
        '/index.html': Buffer.from('<!doctype html><script>var a = 1;</script><p>été</p>'),
        '/dist/host.js': Buffer.from('export const x = "é";\n'.repeat(5000)),
        '/dist/pdf.worker.mjs': Buffer.from('self.onmessage = () => {};'),
        '/vendor/engine.wasm': Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]),
        '/empty.txt': Buffer.alloc(0),
      };
      for (const [key, bytes] of Object.entries(files)) {
        mkdirSync(join(src, key, '..'), { recursive: true });
        writeFileSync(join(src, key), bytes);
      }
      const cpp = join(dir.path, 'out', 't.cpp');
      const blob = join(dir.path, 'out', 't.bin');
      execFileSync(tool, ['--symbol', 't', '--cpp', cpp, '--blob', blob, '--from', src]);
      const source = readFileSync(cpp, 'utf8');
      const data = readFileSync(blob);
      const entries = [...source.matchAll(/\{"([^"]+)"sv, \{kBlob \+ (\d+), (\d+)\}\}/g)];
      assert.deepEqual(
        entries.map((m) => m[1]),
        Object.keys(files).sort(),
      );
      for (const [, key, offset, length] of entries) {
        const stream = data.subarray(Number(offset), Number(offset) + Number(length));
        assert.deepEqual(brotliDecompressSync(stream), files[key!], key);
      }
      const sha = (bytes: Buffer | string) =>
        `'sha256-${createHash('sha256').update(bytes).digest('base64')}'`;
      const scripts = [sha(files['/dist/host.js']!), sha(files['/dist/pdf.worker.mjs']!)].sort();
      assert.ok(source.includes(`kScriptHashes[] = {"${scripts[0]}"sv, "${scripts[1]}"sv, ""sv}`));
      assert.ok(source.includes(`{"${sha('var a = 1;')}"sv, ""sv}`));
    } finally {
      dir.remove();
    }
  },
);
