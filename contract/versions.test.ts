import { test } from 'node:test';
import assert from 'node:assert/strict';
import { compareVersions, isVersion } from './versions.ts';

test('versions follow SemVer precedence; the build part never counts', () => {
  const ascending = [
    '0.9.9',
    '1.0.0-alpha',
    '1.0.0-alpha.1',
    '1.0.0-alpha.beta',
    '1.0.0-beta',
    '1.0.0-beta.2',
    '1.0.0-beta.11',
    '1.0.0-rc.1',
    '1.0.0',
    '1.0.10',
    '1.10.0',
  ];
  for (let i = 0; i + 1 < ascending.length; i++) {
    assert.equal(compareVersions(ascending[i]!, ascending[i + 1]!), -1, ascending[i]);
    assert.equal(compareVersions(ascending[i + 1]!, ascending[i]!), 1, ascending[i]);
  }
  assert.equal(compareVersions('1.2.3+build.7', '1.2.3'), 0);
});

test('only major.minor.patch with non-empty pre-release identifiers is a version', () => {
  for (const good of ['0.1.205', '1.2.3-rc.1', '1.2.3+x', '10.20.30-a-b.0'])
    assert.ok(isVersion(good), good);
  for (const bad of ['1.2', '1.2.3-', '1.2.3-a..b', 'v1.2.3', '1.2.x', '', 12])
    assert.ok(!isVersion(bad), String(bad));
  assert.throws(() => compareVersions('', '1.0.0'), RangeError);
});
