import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { DESIGN_TOKENS_CSS, TEXT_ZOOM_STEPS } from './tokens.ts';
import { tokensCss } from './write-tokens-css.ts';

/** The declarations of the first rule whose selector starts with the given text. */
function block(selector: string): Map<string, string> {
  const start = DESIGN_TOKENS_CSS.indexOf(`${selector} {`);
  assert.ok(start >= 0, selector);
  const body = DESIGN_TOKENS_CSS.slice(
    DESIGN_TOKENS_CSS.indexOf('{', start) + 1,
    DESIGN_TOKENS_CSS.indexOf('\n}', start),
  );
  return new Map(
    [...body.matchAll(/(--vd-[\w-]+):\s*([^;]+);/g)].map((m) => [m[1] ?? '', (m[2] ?? '').trim()]),
  );
}

test('light and dark values are the design values', () => {
  const light = block(':root,\n[data-theme="light"]');
  const dark = block(':root[data-theme="dark"],\n[data-theme="dark"]');
  const expected: [string, string, string][] = [
    ['--vd-bg', '#f4f2ee', '#0d1016'],
    ['--vd-bg-elevated', '#ffffff', '#1b2130'],
    ['--vd-text', '#1b1d22', '#f4f5f7'],
    ['--vd-field-border', '#84878d', '#84878d'],
    ['--vd-surface-border', 'rgba(15, 23, 42, 0.08)', 'rgba(255, 255, 255, 0.09)'],
    ['--vd-text-muted', '#5b6270', '#aab1c0'],
    ['--vd-accent', '#a8823f', '#e8bd6a'],
    ['--vd-accent-text', '#86672a', '#ecc57a'],
    ['--vd-action', '#1c2c4a', '#3d6fe8'],
    ['--vd-focus-ring', '#86672a', '#ecc57a'],
    ['--vd-warning-bg', '#fef3c7', '#3a2d06'],
    ['--vd-alert-border', '#c0262d', '#f87171'],
    ['--vd-info-text', '#1e3a6e', '#c7d7f5'],
    ['--vd-azure', '#2a69a6', '#6ba8e0'],
    ['--vd-today', '#d70015', '#ff453a'],
    ['--vd-link', 'var(--vd-action)', '#8db0ff'],
    ['--vd-plane-side', 'var(--vd-bg)', '#141925'],
    ['--vd-surface', 'rgba(255, 255, 255, 0.6)', 'rgba(255, 255, 255, 0.07)'],
    ['--vd-scrim', 'rgba(8, 10, 16, 0.45)', 'rgba(0, 0, 0, 0.55)'],
    ['--vd-tag-red', '#d64541', '#ff6b5e'],
    ['--vd-tag-brown', '#9a6a3a', '#9a6a3a'],
  ];
  for (const [token, l, d] of expected) {
    assert.equal(light.get(token), l, `${token} light`);
    assert.equal(dark.get(token), d, `${token} dark`);
  }
  // The system's dark preference uses the same dark set, unless the root forces light.
  assert.deepEqual(block('  :root:not([data-theme="light"])'), dark);
});

test('shared tokens, density and text zoom', () => {
  const common = block(':root');
  assert.equal(common.get('--vd-ease-out'), 'cubic-bezier(0.23, 1, 0.32, 1)');
  assert.equal(common.get('--vd-tooltip-z'), '1080');
  assert.equal(common.get('--vd-avatar-7'), '#c04a7a');
  assert.equal(common.get('--vd-space-4'), 'calc(0.25rem * var(--vd-space-unit))');
  assert.equal(common.get('--vd-space-40'), 'calc(2.5rem * var(--vd-space-unit))');
  assert.equal(block(':root[data-density="compact"]').get('--vd-space-unit'), '0.72');
  assert.equal(block(':root[data-density="spacious"]').get('--vd-space-unit'), '1.35');
  assert.deepEqual(TEXT_ZOOM_STEPS, [80, 90, 100, 110, 125, 150, 175, 200]);
  assert.equal(block(':root[data-text-zoom="125"]').get('--vd-text-zoom'), '1.25');
  assert.match(DESIGN_TOKENS_CSS, /:root\[data-text-zoom="125"\] \{\n {2}font-size: 125%;/);
});

test('tokens.css is the token sheet as delivered', async () => {
  assert.equal(
    readFileSync(join(import.meta.dirname, 'tokens.css'), 'utf8'),
    await tokensCss(),
    'run ui-socle/write-tokens-css.ts',
  );
});
