import assert from 'node:assert/strict';
import { test } from 'node:test';
import { detectPlatform, titlebarInsets, windowControlsSide } from './platform.ts';

test('the platform comes from the navigator texts', () => {
  const cases: [Parameters<typeof detectPlatform>[0], string][] = [
    [{ userAgentData: { platform: 'macOS' } }, 'macos'],
    [{ platform: 'iPad' }, 'macos'],
    [{ userAgent: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)' }, 'windows'],
    [
      {
        platform: 'Linux x86_64',
        userAgent: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15',
      },
      'linux',
    ],
    [{ userAgent: 'Mozilla/5.0 (X11; CrOS x86_64 14541.0.0)' }, 'linux'],
    [{ userAgent: 'Mozilla/5.0 (X11; Ubuntu)' }, 'linux'],
    [{ userAgent: 'SomethingElse/1.0' }, 'unknown'],
    [{}, 'unknown'],
  ];
  for (const [nav, expected] of cases)
    assert.equal(detectPlatform(nav), expected, JSON.stringify(nav));
});

test('window controls and the reserved inset are on the left only on macOS', () => {
  assert.equal(windowControlsSide('macos'), 'left');
  assert.equal(windowControlsSide('linux'), 'right');
  assert.deepEqual(titlebarInsets('macos'), { left: 68, right: 0 });
  assert.deepEqual(titlebarInsets('linux'), { left: 0, right: 0 });
});
