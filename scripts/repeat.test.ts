// scripts/repeat against a clone whose scripts/test stands in for the suite:
// each run leaves the reports the real one keeps (a TAP report from a real
// node --test run, a CTest log, the failed checks) and its closing line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { tempDir } from '@voldrane/testkit';

const run = promisify(execFile);
const repeat = join(import.meta.dirname, 'repeat');

/** A TAP report of node --test over files whose tests fail as asked. */
function tapReport(dir: string, failing: { flaky: boolean; inner: boolean }): string {
  const tests = join(dir, 'tests');
  mkdirSync(tests, { recursive: true });
  writeFileSync(
    join(tests, 'menu.test.mjs'),
    [
      "import { describe, test } from 'node:test';",
      "test('steady', () => {});",
      `test('the row menu closes on Escape', () => { if (${failing.flaky}) throw new Error('not drawn'); });`,
      "describe('compose', () => { describe('tools', () => {",
      `  test('a mention goes out', () => { if (${failing.inner}) throw new Error('no'); });`,
      "  test('skipped', { skip: 'no server' }, () => {});",
      '}); });',
      "test('later', { todo: true }, () => { throw new Error('to do'); });",
    ].join('\n'),
  );
  const tap = join(dir, `report-${failing.flaky}-${failing.inner}.tap`);
  const env = { ...process.env };
  delete env.NODE_TEST_CONTEXT;
  try {
    execFileSync(
      process.execPath,
      [
        '--test',
        '--test-reporter=tap',
        `--test-reporter-destination=${tap}`,
        'tests/menu.test.mjs',
      ],
      { cwd: dir, env, stdio: 'ignore' },
    );
  } catch {
    // Failures on purpose.
  }
  return tap;
}

test('repeated runs: each run’s counts, then every test or check that failed at least once and in which runs', async () => {
  const clone = tempDir('voldrane-repeat-clone-');
  const out = tempDir('voldrane-repeat-out-');
  try {
    mkdirSync(join(clone.path, 'scripts'));
    // Run 1 fails the flaky test and the format check, a window start made
    // again; run 2 passes; run 3 fails the flaky test, an inner one and a C++
    // test, a window start made again and one given up; run 4 dies early.
    const reports = [
      tapReport(clone.path, { flaky: true, inner: false }),
      tapReport(clone.path, { flaky: false, inner: false }),
      tapReport(clone.path, { flaky: true, inner: true }),
    ];
    copyFileSync(
      join(import.meta.dirname, 'testdata', 'ctest-skips.log'),
      join(clone.path, 'ctest-fail.log'),
    );
    const fake = join(clone.path, 'scripts', 'test');
    writeFileSync(
      fake,
      `#!/usr/bin/env bash
here="$(cd "$(dirname "$0")/.." && pwd)"
n=$(( $(cat "$here/count" 2>/dev/null || echo 0) + 1 )); echo $n > "$here/count"
echo "args: $*" >&2
case $n in
  1) cp ${JSON.stringify(reports[0])} "$VOLDRANE_TEST_LOGS/node.tap"; echo format > "$VOLDRANE_TEST_LOGS/failed-steps"
     echo "made-again port-taken voldrane-desktop" > "$VOLDRANE_TEST_LOGS/window-starts"
     echo "3 passed, 2 failed, 2 skipped"; exit 1 ;;
  2) cp ${JSON.stringify(reports[1])} "$VOLDRANE_TEST_LOGS/node.tap"; echo "4 passed, 0 failed, 2 skipped" ;;
  3) cp ${JSON.stringify(reports[2])} "$VOLDRANE_TEST_LOGS/node.tap"
     printf 'given-up too-long voldrane-desktop\nmade-again port-taken MiniBrowser\n' > "$VOLDRANE_TEST_LOGS/window-starts"
     cp "$here/ctest-fail.log" "$VOLDRANE_TEST_LOGS/ctest.log"; echo "3 passed, 4 failed, 4 skipped"; exit 1 ;;
  *) echo "killed" ; exit 137 ;;
esac
`,
    );
    chmodSync(fake, 0o755);

    const result = await run(
      repeat,
      ['--clone', clone.path, '--out', out.path, '4', 'tests/a.test.ts'],
      { timeout: 60_000 },
    ).then(
      () => assert.fail('runs failed, yet repeat ended well'),
      (error: { code: number; stdout: string }) => error,
    );
    assert.equal(result.code, 1);
    const lines = result.stdout.split('\n').filter((line) => !/ output in /.test(line));
    assert.deepEqual(
      lines.map((line) => line.replace(/exit (\d+), \d+ min \d+ s/, 'exit $1')),
      [
        'run 1: 3 passed, 2 failed, 2 skipped (exit 1)',
        '  window starts made again: 1 (port-taken 1); given up: 0',
        '  check: format',
        '  Node: tests/menu.test.mjs:3: the row menu closes on Escape',
        'run 2: 4 passed, 0 failed, 2 skipped (exit 0)',
        'run 3: 3 passed, 4 failed, 4 skipped (exit 1)',
        '  window starts made again: 1 (port-taken 1); given up: 1 (too-long 1)',
        '  C++: A.Fail (Failed)',
        '  C++: missing (Not Run)',
        '  Node: tests/menu.test.mjs:3: the row menu closes on Escape',
        '  Node: tests/menu.test.mjs:5: compose › tools › a mention goes out',
        'run 4: no closing line (exit 137)',
        '',
        'failed at least once (runs):',
        '  2/4  Node: tests/menu.test.mjs:3: the row menu closes on Escape  (1,3)',
        '  1/4  C++: A.Fail (Failed)  (3)',
        '  1/4  C++: missing (Not Run)  (3)',
        '  1/4  Node: tests/menu.test.mjs:5: compose › tools › a mention goes out  (3)',
        '  1/4  check: format  (1)',
        'window starts made again: 2 (port-taken 2); given up: 1 (too-long 1)',
        '3 of 4 run(s) failed',
        '',
      ],
    );
    // The test paths reach scripts/test; each run's output is kept.
    const { stdout: kept } = await run('cat', [join(out.path, 'run-2', 'output.log')]);
    assert.equal(kept, 'args: tests/a.test.ts\n4 passed, 0 failed, 2 skipped\n');
  } finally {
    clone.remove();
    out.remove();
  }
});

test('with no count, or a count that is not one, repeat says how to call it', async () => {
  for (const args of [[], ['0'], ['x'], ['--bogus', '2']]) {
    await assert.rejects(run(repeat, args), (error: { code: number; stderr: string }) => {
      assert.equal(error.code, 2, JSON.stringify(args));
      assert.match(error.stderr, /^scripts\/repeat \[--load\] .* N \[test paths…\]\n$/);
      return true;
    });
  }
});
