import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

// The package runs in the agent, the PRAVELON agent and the page alike: its
// modules may import one another only, and touch no Node or page global.
const root = fileURLToPath(new URL('.', import.meta.url));

function modules(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'testing' ? [] : modules(path);
    return /\.ts$/.test(entry.name) && !/\.(test|bench)\.ts$/.test(entry.name) ? [path] : [];
  });
}

test('contract modules import only each other and use no Node or page global', () => {
  const files = modules(root);
  assert.ok(files.length > 10);
  for (const file of files) {
    const text = readFileSync(file, 'utf8');
    const name = relative(root, file);
    for (const [, from, bare, dynamic] of text.matchAll(
      /^(?:import|export|\})[^\n]* from '([^']+)';$|^import '([^']+)';$|\bimport\('([^']+)'\)/gm,
    )) {
      const specifier = from ?? bare ?? dynamic!;
      const target = join(file, '..', specifier);
      assert.ok(
        specifier.startsWith('.') && !relative(root, target).startsWith('..'),
        `${name} imports ${specifier}`,
      );
    }
    assert.doesNotMatch(
      text,
      /\b(?:document|localStorage|Buffer|process|require)\.[A-Za-z]|\brequire\(/,
      name,
    );
  }
});
