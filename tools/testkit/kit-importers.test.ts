import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { test } from 'node:test';

// The kit serves the tests only: a file under a src/ folder that imports it is
// a test helper dressed as a product file. Its place is the kit itself, or
// beside the tests (interface/e2e/, a testing.ts that needs nothing of the kit).
const root = resolve(import.meta.dirname, '..', '..');
const kit = import.meta.dirname;

const TEST_FILE = /\.(test|bench)\.(ts|mts|js|mjs)$/;
const SOURCE = /\.(ts|mts|tsx|js|mjs)$/;

/** The specifiers of the file's imports and exports that lead into the kit. */
function kitImports(file: string, text: string): string[] {
  const found: string[] = [];
  for (const [, spec] of text.matchAll(/(?:\bfrom|\bimport)\s*\(?\s*['"]([^'"]+)['"]/g)) {
    const intoKit =
      spec === '@voldrane/testkit' ||
      spec!.startsWith('@voldrane/testkit/') ||
      (spec!.startsWith('.') && !relative(kit, resolve(dirname(file), spec!)).startsWith('..'));
    if (intoKit) found.push(spec!);
  }
  return found;
}

test('the ways a module reaches the kit are all seen', () => {
  const file = join(root, 'agent', 'src', 'example.ts');
  // [module text, what leads into the kit]
  const cases: [string, string[]][] = [
    [`import { tempDir } from '@voldrane/testkit';`, ['@voldrane/testkit']],
    [`import type {\n  RunningDovecot,\n} from '@voldrane/testkit';`, ['@voldrane/testkit']],
    [`export { startAgent } from "@voldrane/testkit";`, ['@voldrane/testkit']],
    [`const kit = await import('../../tools/testkit/temp.ts');`, ['../../tools/testkit/temp.ts']],
    [`import '../../tools/testkit/index.ts';`, ['../../tools/testkit/index.ts']],
    [`import { canonicalJson } from '@voldrane/contract/canonical-json';`, []],
    [`import { MailSession } from './sessions/mail-session.ts';`, []],
    [`import { x } from '../../tools/fuzz/x.ts';`, []],
  ];
  for (const [text, expected] of cases) assert.deepEqual(kitImports(file, text), expected, text);
});

test('no module under a src/ folder imports the kit', () => {
  const files = execFileSync('git', ['ls-files', '-co', '--exclude-standard'], {
    cwd: root,
    encoding: 'utf8',
  })
    .split('\n')
    .filter(
      (path) => path.split('/').includes('src') && SOURCE.test(path) && !TEST_FILE.test(path),
    );
  assert.ok(
    files.some((path) => path.startsWith('agent/src/')),
    'the agent sources are seen',
  );
  const offenders = files.flatMap((path) => {
    const file = join(root, path);
    let text: string;
    try {
      text = readFileSync(file, 'utf8');
    } catch {
      return []; // listed by git, removed from the tree since
    }
    return kitImports(file, text).map((spec) => `${path} imports ${spec}`);
  });
  assert.deepEqual(offenders, []);
});
