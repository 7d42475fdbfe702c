import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeDom } from '@voldrane/ui-socle/test-dom';
import { applyAppearance, paneSize } from './appearance.ts';
import { hostStyleSheet } from './host-styles.ts';
import { messageListStyleSheet } from '../message-list/styles.ts';
import { accentSheetText, backgroundSheetText, contrastRatio } from './system-colours.ts';

test('pane sizes are rounded and brought within their bounds; non-numbers remove the property', () => {
  const cases: [unknown, number | null][] = [
    [100, 160],
    [300.6, 301],
    [9000, 420],
    ['abc', null],
    ['200', null],
    [Number.NaN, null],
    [undefined, null],
  ];
  for (const [value, expected] of cases)
    assert.equal(paneSize(value, 160, 420), expected, String(value));

  const dom = makeDom();
  const root = dom.document.documentElement;
  applyAppearance(root, { paneSizes: { folders: 100, messageListWidth: 500 } });
  assert.equal(root.style.getPropertyValue('--vd-pane-folders'), '160px');
  assert.equal(root.style.getPropertyValue('--vd-pane-list-width'), '500px');
  applyAppearance(root, {
    paneSizes: { folders: 'abc' },
    density: 'compact',
    textZoom: 125,
    theme: 'dark',
  });
  assert.equal(root.style.getPropertyValue('--vd-pane-folders'), '');
  assert.equal(root.style.getPropertyValue('--vd-pane-list-width'), '');
  assert.equal(root.getAttribute('data-density'), 'compact');
  assert.equal(root.getAttribute('data-text-zoom'), '125');
  assert.equal(root.getAttribute('data-theme'), 'dark');
  applyAppearance(root, { textZoom: 130, density: 'huge', theme: 'sepia' });
  assert.equal(root.getAttribute('data-text-zoom'), '100');
  assert.equal(root.getAttribute('data-density'), 'comfortable');
  assert.equal(root.getAttribute('data-theme'), 'system');
  void dom.close();
});

test('a system colour is kept only at 3:1 against the background', () => {
  assert.equal(contrastRatio('#ff8383', '#ffffff')?.toFixed(2), '2.38');
  assert.equal(contrastRatio('#ff2222', '#ffffff')?.toFixed(2), '3.82');
  const colours = {
    bg: '#ffffff',
    surface: '#f5f5f5',
    text: '#111111',
    selection: '#3584e4',
    selection_contrast: '#ffffff',
    border: '#cccccc',
    scheme: 'light',
  };
  const faint = backgroundSheetText({ ...colours, danger: '#ff8383', success: '#ff8383' });
  assert.doesNotMatch(faint, /--vd-danger|--vd-success/);
  const strong = backgroundSheetText({ ...colours, danger: '#ff2222', warning: '#ff2222' });
  assert.match(strong, /--vd-danger: #ff2222 !important;/);
  assert.match(strong, /--vd-alert-border: #ff2222 !important;/);
  assert.match(strong, /--vd-warning-border: #ff2222 !important;/);
  assert.match(strong, /--vd-text-muted: color-mix\(in srgb, #111111 62%, #ffffff\) !important;/);
  assert.match(strong, /color-scheme: light !important;/);
  assert.equal(backgroundSheetText(null), '');
});

test('the accent sheet sets the action colours on the root and every theme container', () => {
  const text = accentSheetText({
    action: 'light-dark(#005a9e, #99ebff)',
    contrast: 'light-dark(#ffffff, #000000)',
  });
  assert.match(text, /^:root, \[data-theme\] \{/);
  assert.match(text, /--vd-action: light-dark\(#005a9e, #99ebff\) !important;/);
  assert.equal(accentSheetText(null), '');
  assert.equal(
    accentSheetText({ action: 'red; } body { display: none', contrast: '#fff' }).includes(
      'display',
    ),
    false,
  );
});

test('the style sheet carries the message list rules after the shell rules', () => {
  const sheet = hostStyleSheet();
  const list = sheet.indexOf(messageListStyleSheet().trim());
  assert.ok(list > sheet.indexOf('/* interface */'), 'the list rules follow the shell rules');
  assert.doesNotMatch(
    sheet,
    /\.app-message-list|\.app-row-/,
    'the first mail screen rules are gone',
  );
});
