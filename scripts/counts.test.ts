// The closing line's counts, read from real reports: a CTest log (GoogleTest
// cases passed, skipped with GTEST_SKIP, failed; a disabled test; a program
// that cannot be found) and the TAP report of a node --test run made here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';

const counts = join(import.meta.dirname, 'counts.sh');

function run(fn: string, report: string): string {
  return execFileSync(
    'bash',
    ['-c', `set -euo pipefail; source "$1"; ${fn} "$2"`, '_', counts, report],
    {
      encoding: 'utf8',
    },
  ).trim();
}

test('CTest: a skipped or disabled test is skipped, a missing program failed', () => {
  assert.equal(
    run('ctest_counts', join(import.meta.dirname, 'testdata', 'ctest-skips.log')),
    '1 2 2',
  );
});

test('node --test: skip and todo are skipped; a test or a suite that fails counts once', () => {
  const dir = tempDir();
  try {
    const file = join(dir.path, 'sample.test.mjs');
    writeFileSync(
      file,
      [
        "import { after, describe, test } from 'node:test';",
        "test('passes', () => {});",
        "test('skipped by option', { skip: 'no program' }, () => {});",
        "test('skipped from inside', (t) => t.skip('no server'));",
        "test('todo, failing', { todo: true }, () => { throw new Error('later'); });",
        "test('todo, passing', { todo: 'soon' }, () => {});",
        "describe('a skipped suite', { skip: 'no window' }, () => { test('a', () => {}); test('b', () => {}); });",
        "describe('a suite', () => { test('inner skip', { skip: true }, () => {}); test('inner pass', () => {}); });",
        "test('fails', () => { throw new Error('boom'); });",
        "describe('a suite failing in its teardown', () => { after(() => { throw new Error('busy'); }); test('c', () => {}); });",
        "describe('a suite with a failing test', () => { test('d', () => { throw new Error('no'); }); });",
      ].join('\n'),
    );
    const tap = join(dir.path, 'report.tap');
    const env = { ...process.env };
    // Run as a top-level runner, not as a child of this one.
    delete env.NODE_TEST_CONTEXT;
    try {
      execFileSync(
        process.execPath,
        ['--test', '--test-reporter=tap', `--test-reporter-destination=${tap}`, file],
        {
          env,
          stdio: 'ignore',
        },
      );
    } catch {
      // One test fails on purpose.
    }
    assert.equal(run('tap_counts', tap), '3 3 6');
    assert.equal(run('tap_counts', join(dir.path, 'absent.tap')), '');
  } finally {
    dir.remove();
  }
});
